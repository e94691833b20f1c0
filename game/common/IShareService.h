#pragma once
// Screenshot sharing as the level run sees it. Provided by the sharing manager while it lives;
// reached through common::Link<IShareService>, skipped when absent.
namespace common {

class IShareService {
 public:
  virtual ~IShareService() = default;

  /// Starts the screenshot sharing of the result.
  virtual void ShareScore() = 0;
};

}  // namespace common
