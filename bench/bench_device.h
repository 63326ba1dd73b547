// A generated device for the benchmarks: N scene files of realistic size (every third a
// one-frame text scene, the others six frames of pixels) and a playlist listing them all.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lanternmoth::bench {

// The sizes the scene benchmarks run at when none is given: up to a 2 MB drive full of
// small scene files.
inline const std::vector<int> kDeviceSizes = {100, 400, 1600, 6400};

// The sizes given on the command line, else kDeviceSizes.
inline std::vector<int> deviceSizesFrom(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const int n = std::atoi(argv[i]);
        if (n > 0)
            sizes.push_back(n);
    }
    return sizes.empty() ? kDeviceSizes : sizes;
}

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

// A new temporary folder with `scenes` scene files and a playlist naming each once; the
// caller removes it.
inline std::string buildDevice(int scenes) {
    std::string root =
        (std::filesystem::temp_directory_path() / "lanternmoth-lookups-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr)
        std::exit(1);
    std::filesystem::create_directories(root + "/animations");
    std::string order;
    for (int i = 0; i < scenes; ++i) {
        std::ofstream(root + "/animations/scene" + std::to_string(i) + ".json") << sceneJson(i);
        order += std::string(i ? "," : "") + "\"scene" + std::to_string(i) + "\"";
    }
    std::ofstream(root + "/showcard.json")
        << R"({"scenes":"animations","order":[)" << order << "]}";
    return root;
}

}  // namespace lanternmoth::bench
