#!/usr/bin/env bash
# Creates a demo LanternMoth to try the app without the gadget: a folder named
# LANTERNMOTH under a scan folder (default /mnt/LANTERNMOTH) with a playlist and a dozen
# scenes from the stock library. Remove it with: rm -rf /mnt/LANTERNMOTH
set -euo pipefail
project_root=$(cd "$(dirname "$0")/.." && pwd)
stock="$project_root/assets/on_device/mk_I/animations"
device=${1:-/mnt/LANTERNMOTH}
scenes="$device/animations"

mkdir -p "$scenes"
# Some scenes keep their stock file name, some are renamed on the device.
cp "$stock/greeting.json" "$scenes/greeting.json"
cp "$stock/scrolling_message.json" "$scenes/scrolling_message.json"
cp "$stock/happy_birthday.json" "$scenes/birthday.json"
cp "$stock/good_night.json" "$scenes/good_night.json"
cp "$stock/intro.night.json" "$scenes/intro.night.json"
cp "$stock/rainbow.json" "$scenes/rainbow.json"
cp "$stock/heartbeat.json" "$scenes/heart.json"
cp "$stock/fireflies.json" "$scenes/fireflies.json"
cp "$stock/campfire.json" "$scenes/campfire.json"
cp "$stock/moth_wings.json" "$scenes/wings.json"
# A text scene whose text was changed on the device.
sed 's/"Hello!"/"Hi from the demo!"/' "$stock/greeting.json" > "$scenes/custom_greeting.json"
sed -i 's/"Hello There"/"Demo Greeting"/' "$scenes/custom_greeting.json"
# A scene file that is not valid JSON, as a damaged drive might hold.
printf '{\n  "name": "Broken",\n  "frames": [\n' > "$scenes/broken.json"

cat > "$device/showcard.json" <<'JSON'
{
  "scenes": "animations",
  "order": [
    "greeting",
    "scrolling_message",
    "custom_greeting",
    "intro",
    "rainbow",
    "heart",
    "birthday",
    "campfire",
    "fireflies",
    "good_night"
  ],
  "brightness": 0.7
}
JSON
printf '%s\n' "$device"
