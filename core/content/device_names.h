// File names as the device's file system sees them: which names it takes for one (a FAT or
// exFAT drive ignores letter case), and which it cannot hold at all. Every check and plan
// that names a file on the device asks these rules instead of comparing bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lanternmoth {

class DeviceRoot;

struct DeviceNames {
    // Two names that differ only in letter case name one file.
    bool ignoreCase = false;
    // Only the names FAT can store may be created.
    bool fatRules = false;

    // The rules of the file system the root lies on. A FUSE file system that ignores case
    // is taken to follow FAT's rules too: exFAT through FUSE mounts as a plain "fuseblk",
    // and a drive that folds case is in practice a FAT one.
    static DeviceNames of(const DeviceRoot& root);
    // Opens the device's root just to ask. Throws DeviceRemovedError when it is not there.
    static DeviceNames at(const std::string& devicePath);

    // The form two names share exactly when the device takes them for one name.
    std::string key(std::string_view name) const;
    bool same(std::string_view a, std::string_view b) const;

    // Empty when a file may be created under `name`; else why not, worded to follow the
    // name: "is not a name the device can hold (it contains ":")". Whatever the device, a
    // name is refused when it is empty, "." or "..", holds a "/", a "\" or a NUL, is longer
    // than 255 bytes, or has the form of the app's own temporary files. With FAT's rules it
    // must also be UTF-8 of at most 255 UTF-16 units, without control characters or any of
    // : * ? " < > |, must not end with a dot or a space, and must not be a reserved device
    // name (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9, with or without an extension).
    std::string problem(std::string_view name) const;
};

// The index of the first of `names` that the device takes for `name`.
std::optional<std::size_t> findSameName(const std::vector<std::string>& names,
                                        std::string_view name, const DeviceNames& rules);

// The names of one folder, or of one batch, as the device tells them apart: for a batch of
// many files that asks of each new name whether the device has it already and then takes
// it, so that each question is one look-up instead of a pass over every name.
class TakenNames {
public:
    explicit TakenNames(const DeviceNames& rules) : _rules(rules) {}
    TakenNames(const std::vector<std::string>& names, const DeviceNames& rules);

    // The first name taken that the device takes for `name`, as it was taken; nothing
    // when there is none.
    const std::string* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // A name the device takes for one taken already changes nothing.
    void take(std::string_view name);

    // `fileName` when it is free, else `fileName` with "-2", "-3" … before ".json", the first
    // that the device takes for none of the names (on a drive that ignores case, not
    // "A-2.json" beside "a-2.json").
    std::string keepBothName(std::string_view fileName) const;

private:
    DeviceNames _rules;
    std::unordered_map<std::string, std::string> _firstByKey;
};

// Two entries of one list that the device takes for one name.
struct SameNames {
    std::size_t first = 0;   // the earlier in the list
    std::size_t second = 0;  // the later
    bool operator==(const SameNames&) const = default;
};
// Every later name of `names` that the device takes for an earlier one, paired with the
// first such earlier name, in the order of the later names.
std::vector<SameNames> sameNamesIn(const std::vector<std::string>& names, const DeviceNames& rules);

}  // namespace lanternmoth
