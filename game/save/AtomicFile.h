#pragma once
// Whole-file reads and crash-safe whole-file replacement. A write goes to a temporary file beside
// the target, is flushed to the disk, and only then renamed over the target, so a crash or a full
// disk at any moment leaves either the old file or the new one, never a torn mix.
#include <string>
#include <string_view>

class AtomicFile {
 public:
  enum class ReadResult { Ok, Missing, Failed };

  /// Replaces `path` with `text`: writes TempPathFor(path), syncs it, renames it over `path` and
  /// syncs the folder. False with the reason in `error`; `path` is then left as it was.
  static bool Write(const std::string& path, std::string_view text, std::string& error);
  /// Reads the whole file into `text`; Missing when there is no such file, Failed with the reason
  /// in `error` when it exists but cannot be read.
  static ReadResult Read(const std::string& path, std::string& text, std::string& error);
  /// Renames `from` to `to` (same folder), syncing the folder. False with the reason in `error`.
  static bool Move(const std::string& from, const std::string& to, std::string& error);
  /// Whether anything (file, folder, link) exists at `path`.
  static bool Exists(const std::string& path);
  /// The folder that holds `path` (its parent, "." for a bare name): the temporary file is made there
  /// and it is the folder synced after a rename.
  static std::string FolderOf(const std::string& path);
  /// The temporary file a write of `path` goes through.
  static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }
};
