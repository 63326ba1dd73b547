/*
 * Decides whether two names mean one file on a device, and whether a name may be created there.
 * Names are compared as they are or in case-folded form, by the same rule in the list searches,
 * the set of taken names and the pairing of duplicates. The rules are two flags read from a
 * DeviceRoot once, so they hold no handle and can be copied freely. A refusal comes back as text
 * and an empty string means the name passed.
 */
#include "content/device_names.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "content/device_root.h"
#include "content/temporary_file.h"
#include "util/ascii_case.h"
#include "util/case_fold.h"
#include "util/utf8.h"

namespace lanternmoth {

namespace {

constexpr std::size_t kMaxNameUnits = 255;  // FAT's long names, in UTF-16 units
constexpr std::size_t kMaxNameBytes = 255;  // what Linux file systems hold

std::string cannotHold(std::string_view why) {
    return "is not a name the device can hold (" + std::string(why) + ")";
}

std::string containing(char c) {
    return cannotHold("it contains \"" + std::string(1, c) + "\"");
}

// The name's length in UTF-16 units: one per code point, two for one above U+FFFF (the
// four-byte sequences). Only for well-formed UTF-8.
std::size_t utf16Units(std::string_view name) {
    std::size_t units = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Only the first byte of a sequence counts; continuation bytes (10xxxxxx) add nothing. "é"
        // is two bytes and one unit, an emoji above U+FFFF four bytes and two units.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The reserved device name the name stands for, or empty. The part before the first dot
// counts, trailing spaces dropped: "con.json" and "CON .txt" open the device, not a file.
std::string reservedDeviceName(std::string_view name) {
    // Without a dot, find gives npos and substr keeps the whole name. ".con" leaves an empty stem,
    // which matches no device.
    std::string_view stem = name.substr(0, name.find('.'));
    while (stem.ends_with(' '))
        stem.remove_suffix(1);
    const std::string upper = asciiUpper(stem);
    constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end())
        return upper;
    // The size test comes first so that upper[3] exists. "COM1" matches; "COM0" and "COM10" do
    // not.
    if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
        upper[3] >= '1' && upper[3] <= '9')
        return upper;
    return {};
}

std::string fatProblem(std::string_view name) {
    // Must stay ahead of the length check: utf16Units counts correctly only on well-formed text.
    if (!isValidUtf8(name))
        return cannotHold("it is not UTF-8 text");
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20)
            return cannotHold("it contains a control character");
    }
    if (const auto reserved = name.find_first_of(":*?\"<>|"); reserved != std::string_view::npos)
        return containing(name[reserved]);
    if (name.ends_with('.'))
        return cannotHold("it ends with a dot");
    if (name.ends_with(' '))
        return cannotHold("it ends with a space");
    if (const std::string device = reservedDeviceName(name); !device.empty())
        return cannotHold("\"" + device + "\" is a reserved device name");
    if (utf16Units(name) > kMaxNameUnits)
        return cannotHold("it is longer than 255 characters");
    return {};
}

}  // namespace

DeviceNames DeviceNames::of(const DeviceRoot& root) {
    // Ignoring case switches FAT's rules on, but not the other way round: fatNames() alone leaves
    // ignoreCase as the root reports it.
    return DeviceNames{root.namesIgnoreCase(), root.fatNames() || root.namesIgnoreCase()};
}

DeviceNames DeviceNames::at(const std::string& devicePath) {
    // The root is a temporary, closed when this statement ends; only the two flags outlive it.
    return of(DeviceRoot(devicePath));
}

std::string DeviceNames::key(std::string_view name) const {
    return ignoreCase ? foldCase(name) : std::string(name);
}

bool DeviceNames::same(std::string_view a, std::string_view b) const {
    return ignoreCase ? foldCase(a) == foldCase(b) : a == b;
}

std::string DeviceNames::problem(std::string_view name) const {
    if (name.empty())
        return cannotHold("it is empty");
    if (name == "." || name == "..")
        return cannotHold("it stands for a folder");
    // A "\" would be read as a folder separator where the scene's name is taken from a
    // path, and a backup cannot hold it.
    if (const auto separator = name.find_first_of(std::string_view("/\\", 2));
        separator != std::string_view::npos)
        return containing(name[separator]);
    // fatProblem would refuse a NUL too, but without FAT's rules no later test looks for one.
    if (name.find('\0') != std::string_view::npos)
        return cannotHold("it contains a control character");
    // The app hides such files and removes the ones no write holds.
    if (isTemporaryFileName(name))
        return cannotHold("the app keeps names of this form for its temporary files");
    if (fatRules)
        return fatProblem(name);
    if (name.size() > kMaxNameBytes)
        return cannotHold("it is longer than 255 bytes");
    return {};
}

std::optional<std::size_t> findSameName(const std::vector<std::string>& names,
                                        std::string_view name, const DeviceNames& rules) {
    // Folded once, while the listed names are folded again on each call; for many questions about
    // one list, TakenNames does that work once.
    const std::string wanted = rules.key(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (rules.key(names[i]) == wanted)
            return i;
    }
    return std::nullopt;
}

TakenNames::TakenNames(const std::vector<std::string>& names, const DeviceNames& rules)
    : _rules(rules) {
    _firstByKey.reserve(names.size());
    // Taken in list order, so of two names with one key the earlier is what find() returns.
    for (const std::string& name : names)
        take(name);
}

const std::string* TakenNames::find(std::string_view name) const {
    // The pointer leads into the map. Later take() calls leave it valid, since an unordered_map
    // does not move its elements when it grows, but it ends with this object.
    const auto found = _firstByKey.find(_rules.key(name));
    return found == _firstByKey.end() ? nullptr : &found->second;
}

void TakenNames::take(std::string_view name) {
    // try_emplace leaves an existing entry alone: with case ignored, taking "a.json" after
    // "A.json" keeps "A.json".
    _firstByKey.try_emplace(_rules.key(name), name);
}

std::string TakenNames::keepBothName(std::string_view fileName) const {
    if (!contains(fileName))
        return std::string(fileName);
    const std::string stem(fileName.ends_with(".json") ? fileName.substr(0, fileName.size() - 5)
                                                       : fileName);
    // With "a.json" and "a-2.json" taken, "a.json" gives "a-3.json". The result is not recorded,
    // so a batch must take() it before asking for the next name.
    for (int n = 2;; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + ".json";
        if (!contains(candidate))
            return candidate;
    }
}

std::vector<SameNames> sameNamesIn(const std::vector<std::string>& names,
                                   const DeviceNames& rules) {
    std::unordered_map<std::string, std::size_t> firstByKey;
    std::vector<SameNames> pairs;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The stored index stays that of the first name, so with case ignored "a", "A", "a" gives
        // the pairs (0, 1) and (0, 2), not (1, 2).
        const auto [first, isNew] = firstByKey.try_emplace(rules.key(names[i]), i);
        if (!isNew)
            pairs.push_back({first->second, i});
    }
    return pairs;
}

}  // namespace lanternmoth
