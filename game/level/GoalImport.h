#pragma once
// The authoring command that turns the goal table (CSV) into the catalogue asset the game loads:
//   game --import-goals content/Achievement/LevelGoalDB.csv content/Achievement/LevelGoalDB.json
// Every row that cannot be imported is reported with its line number; so are ids that the store's
// achievement service would refuse (lower-case letters, digits and "_", starting with a letter, at
// most 64 characters, each used once), empty titles or descriptions, amounts that are not above 0,
// negative rewards and lines left unread after a short line ended the table. With any of these the
// asset is not written.
#include <string>
#include <vector>

/// Runs the command with its arguments (CSV path, JSON path). Answers the process exit status:
/// 0 written, 1 refused (the reasons are logged), 2 wrong arguments.
int RunGoalImport(const std::vector<std::string>& args);
