// A scene file's text with a new name and a new text put in place: only the bytes of the
// "name" value and of the text command's text value are replaced, each by the writer's
// JSON string, so the file's layout, line ends, byte order mark, number spellings, escapes
// and member order stay exactly as they were.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lanternmoth {

// `scene` must be text parseJsonObject accepts. The "name" that counts (the last one
// written) gets `newName`; a scene without one gets it as a new last member, written
// like the member before it: the same white space before the key and around the colon.
// The text command (the first command of the first frame, a list of two or more items
// beginning with "text") gets `newText` as its second item. Throws ContentError when
// `newText` is given and the scene has no text command, and when a value is not UTF-8.
std::string spliceSceneText(std::string_view scene, const std::optional<std::string>& newName,
                            const std::optional<std::string>& newText);

}  // namespace lanternmoth
