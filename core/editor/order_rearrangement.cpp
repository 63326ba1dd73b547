/*
 * Works out permutations and moves no entries itself: slot i of a result holds the old position of
 * what ends at i. The selection functions start from one flag per position, so a position chosen
 * twice counts once. The sorts start from the identity permutation and reorder it by looking up
 * keys or ranks, which leaves the caller's data alone. newPositions turns a result round, so that
 * a caller can follow an entry from its old position to its new one.
 */
#include "editor/order_rearrangement.h"

#include <algorithm>
#include <numeric>

#include "util/case_fold.h"

namespace lanternmoth {

namespace {

// Which positions of an order of `size` are chosen, ignoring any outside it.
std::vector<char> chosenPositionFlags(int size, const std::vector<int>& chosen) {
    // A negative size counts as 0; cast to std::size_t as it is, it would ask for an enormous
    // vector.
    std::vector<char> flags(static_cast<std::size_t>(std::max(size, 0)), 0);
    for (const int at : chosen) {
        if (at >= 0 && at < size)
            flags[static_cast<std::size_t>(at)] = 1;
    }
    return flags;
}

Arrangement identityArrangement(int size) {
    Arrangement identity(static_cast<std::size_t>(std::max(size, 0)));
    std::iota(identity.begin(), identity.end(), 0);
    return identity;
}

bool isSortDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1, 0 or 1 as `a` sorts before, with or after `b` (both folded to one case): byte by
// byte, but runs of digits by their value (leading zeros do not count).
int compareSortKeys(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isSortDigit(a[i]) && isSortDigit(b[j])) {
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isSortDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isSortDigit(b[endB]))
                ++endB;
            // With leading zeros skipped, the longer run is the larger number, so nothing is
            // converted and no run can overflow: "2" against "10" is length 1 against 2 and
            // answers -1.
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            // Equal runs leave both indexes just past their digits, even where the zeros differed:
            // "07" and "7" go on from 2 and 1.
            for (; i < endA; ++i, ++j) {
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            }
            continue;
        }
        // Compared as unsigned, so that bytes of 0x80 and above sort after ASCII whether or not
        // char is signed.
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

}  // namespace

Arrangement chosenMovedTo(int size, const std::vector<int>& chosen, int to) {
    const std::vector<char> flags = chosenPositionFlags(size, chosen);
    to = std::clamp(to, 0, std::max(size, 0));
    Arrangement arranged;
    arranged.reserve(flags.size());
    const auto keptBetween = [&](int from, int end) {
        for (int i = from; i < end; ++i) {
            if (!flags[static_cast<std::size_t>(i)])
                arranged.push_back(i);
        }
    };
    // No correction of `to` is needed, because the kept entries are split at their old positions:
    // size 5, chosen 1 and 3, `to` 4 gives 0, 2, then 1, 3, then 4.
    keptBetween(0, to);
    for (int i = 0; i < size; ++i) {
        if (flags[static_cast<std::size_t>(i)])
            arranged.push_back(i);
    }
    keptBetween(to, size);
    return arranged;
}

Arrangement chosenMovedBy(int size, const std::vector<int>& chosen, int step) {
    std::vector<char> flags = chosenPositionFlags(size, chosen);
    Arrangement arranged = identityArrangement(size);
    // Each chosen entry trades places with the unchosen one beside it; walking from the
    // end it moves towards, a chosen entry blocked by the end blocks the ones behind it.
    if (step < 0) {
        // The flags travel with the entries, so a chosen neighbour finds the place just freed:
        // with 1 and 2 of 3 chosen the result is {1, 2, 0}. One pass moves an entry one place at
        // most, whatever the size of `step`.
        for (int i = 1; i < size; ++i) {
            if (flags[i] && !flags[i - 1]) {
                std::swap(arranged[i], arranged[i - 1]);
                std::swap(flags[i], flags[i - 1]);
            }
        }
    } else if (step > 0) {
        for (int i = size - 2; i >= 0; --i) {
            if (flags[i] && !flags[i + 1]) {
                std::swap(arranged[i], arranged[i + 1]);
                std::swap(flags[i], flags[i + 1]);
            }
        }
    }
    return arranged;
}

Arrangement sortedByKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> folded;
    folded.reserve(keys.size());
    for (const std::string& key : keys)
        folded.push_back(foldCase(key));
    Arrangement arranged = identityArrangement(static_cast<int>(keys.size()));
    std::stable_sort(arranged.begin(), arranged.end(), [&](int a, int b) {
        return compareSortKeys(folded[static_cast<std::size_t>(a)],
                               folded[static_cast<std::size_t>(b)]) < 0;
    });
    return arranged;
}

Arrangement sortedByRank(const std::vector<int>& ranks) {
    Arrangement arranged = identityArrangement(static_cast<int>(ranks.size()));
    std::stable_sort(arranged.begin(), arranged.end(), [&](int a, int b) {
        return ranks[static_cast<std::size_t>(a)] < ranks[static_cast<std::size_t>(b)];
    });
    return arranged;
}

Arrangement reversedOrder(int size) {
    Arrangement arranged = identityArrangement(size);
    std::reverse(arranged.begin(), arranged.end());
    return arranged;
}

std::vector<int> newPositions(const Arrangement& arrangement) {
    // Needs a true permutation, since each value is used as an index unchecked: {2, 0, 1} gives
    // {1, 2, 0}.
    std::vector<int> positions(arrangement.size());
    for (std::size_t i = 0; i < arrangement.size(); ++i)
        positions[static_cast<std::size_t>(arrangement[i])] = static_cast<int>(i);
    return positions;
}

}  // namespace lanternmoth
