// How a restore's preview and outcome are put for the views: the change list's scenes as
// the dialog reads them, names as a list, the backup's time in the user's local time.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <string>
#include <vector>

#include "backup/restore_plan.h"

namespace lanternmoth {

// Each as {fileName, label, formerLabel}.
QVariantList scenesShown(const std::vector<RestorePlan::Scene>& scenes);
QStringList namesShown(const std::vector<std::string>& names);
// A manifest's UTC time in the user's local time, or as written when it is no time.
QString createdShown(const std::string& created);
// "1 change", "3 changes".
QString countShown(std::size_t n, const char* one, const char* many);

}  // namespace lanternmoth
