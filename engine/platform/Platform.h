#pragma once
// The application's persistent-data folder, the content it was installed with, its fonts, the user's
// pictures folder, the clipboard, opening a web address or a folder on the desktop, the game's own share
// plug-in, and quitting. What differs between platforms comes from one back end per platform
// (PlatformBackend.h). A headless run (tests, scripted runs) opens nothing: it logs what it would have opened.
#include <optional>
#include <string>

namespace engine {

class Platform {
 public:
  /// The two faces the game writes with: UI texts and titles.
  enum class FontRole { Ui, Title };
  /// What the game's own share plug-in answered, call by call; a call not made stays empty.
  struct SharePluginAnswer {
    std::optional<int> add;    // "Add"
    std::optional<int> share;  // "Share": 0 shared, -1 the store app is missing, other: cannot share
    std::string failure;       // why the run stopped before "Share" answered; "" when it answered
  };

  /// The persistent-data folder exactly as the platform reports it: --data-dir as given, otherwise the
  /// per-user data folder without a trailing separator ("/home/u/.local/share/InkStudio/InkBlade").
  /// The folder is created if it is missing.
  static const std::string& persistentDataPath();
  /// Sets the folder, taken as given (a trailing separator is kept, none is added); "" goes back to
  /// the per-user folder. Creates it.
  static void SetPersistentDataPath(const std::string& dir);
  /// A file the engine keeps inside the data folder (the preference store): the folder, one
  /// separator, then `name`. The folder is created if it is missing.
  static std::string PathInDataFolder(const std::string& name);
  /// The content the game was installed with, found from the running program's own folder (so an unpacked
  /// package runs wherever it lies); "" when there is none and the build's own content root stays.
  static std::string InstalledContentFolder();
  /// The content folder that belongs to a program in `programFolder`: its own content/ folder, else the
  /// package's layout (`programFolder`/../../share/inkblade/content); a folder counts only when it holds
  /// build_order.json. "" when neither does.
  static std::string ContentBesideProgram(const std::string& programFolder);
  /// The font file of the UI texts or of the titles on this platform.
  static std::string FontFile(FontRole role);
  /// Runs the game's own share plug-in once (create it, "Add", hand it the activity, "Share"), releasing
  /// what it held; where the platform has no plug-in, the answer's failure says so and nothing is called.
  static SharePluginAnswer RunSharePlugin();
  /// Opens a web address (http or https only) in the user's browser; false when that is not possible.
  /// Headless: logs the address instead and answers true.
  static bool OpenURL(const std::string& url);
  /// Opens a folder in the desktop's file manager; false when that is not possible. Headless: logs it.
  static bool OpenFolder(const std::string& dir);
  /// The user's pictures folder: XDG_PICTURES_DIR from the environment or from the XDG user-dirs file,
  /// else $HOME/Pictures; without a separator at the end. Not created here.
  static std::string PicturesFolder();
  /// Puts `text` on the clipboard; false when the system refuses.
  static bool SetClipboardText(const std::string& text);
  /// The clipboard's text ("" when empty or unreadable).
  static std::string ClipboardText();
  /// Asks the engine to quit at the end of the frame.
  static void Quit();
};

}  // namespace engine
