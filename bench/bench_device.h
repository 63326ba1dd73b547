// A generated device for the benchmarks: 400 scene files of realistic size (every third a
// one-frame text scene, the others six frames of pixels) and a playlist listing them all.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace lanternmoth::bench {

inline constexpr int kScenes = 400;

// A scene of realistic size: text scenes of one frame, pixel scenes of several frames.
inline std::string sceneJson(int i) {
    std::string frames;
    if (i % 3 == 0) {
        frames = R"([[["text","Message number )" + std::to_string(i) +
                 R"(",[255,200,0],1.0],["wait",800]]])";
    } else {
        frames = "[";
        for (int f = 0; f < 6; ++f) {
            frames += std::string(f ? "," : "") + R"([["fill",[0,0,0]])";
            for (int p = 0; p < 12; ++p)
                frames +=
                    R"(,["pixel",)" + std::to_string(p) + "," + std::to_string(f) + ",[255,128,0]]";
            frames += R"(,["wait",120]])";
        }
        frames += "]";
    }
    return R"({"name":"Scene )" + std::to_string(i) + R"(","frames":)" + frames + "}";
}

// A new temporary folder; the caller removes it.
inline std::string buildDevice() {
    std::string root =
        (std::filesystem::temp_directory_path() / "lanternmoth-lookups-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr)
        std::exit(1);
    std::filesystem::create_directories(root + "/animations");
    std::string order;
    for (int i = 0; i < kScenes; ++i) {
        std::ofstream(root + "/animations/scene" + std::to_string(i) + ".json") << sceneJson(i);
        order += std::string(i ? "," : "") + "\"scene" + std::to_string(i) + "\"";
    }
    std::ofstream(root + "/showcard.json")
        << R"({"scenes":"animations","order":[)" << order << "]}";
    return root;
}

}  // namespace lanternmoth::bench
