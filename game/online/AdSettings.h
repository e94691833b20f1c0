#pragma once
// The advert service's deployment settings, from the environment or the file INKBLADE_SETTINGS names:
// INKBLADE_AD_MEDIA_ID, INKBLADE_AD_MEDIA_NAME, INKBLADE_AD_MEDIA_KEY (a secret), INKBLADE_AD_SPACE_ID,
// and the embedded advert service's INKBLADE_AD_LATENCY_MS, _NO_FILL_PERCENT, _ERROR_PERCENT, _VIDEO_MS.
// Without a media key the embedded services and the game share one made on first use and kept in the
// data folder (ad_media_key); the key is never logged, dumped, saved or sent in an event.
#include <string>

#include "services/devservices/AdService.h"

class AdSettings {
 public:
  std::string mediaName;
  int mediaId = 0;
  int spaceId = 0;
  std::string mediaKey;  // a secret

  /// The settings now; an unreadable settings file or number leaves the fields empty with an error logged.
  static AdSettings Read();
  /// The embedded advert service's configuration (latency, no fill, errors, the key).
  static devservices::AdConfig EmbeddedConfig();
  /// The media key: the setting, or the one kept in the data folder (made on first use).
  static std::string MediaKey();
};
