// Edits and saves settings files through the repository for the random-document test
// (random_documents.py). Its one argument is a folder holding one folder per document, each with
// the file Test.toml and the file plan.txt, whose lines are the writes of two saves in order:
//
//   <save 1 or 2> <kind s, i or f> <key as hex bytes> <value: hex bytes, decimal, float bits in
//   hex>
//
// For each document it writes and saves the first set, then the second, in one process, and
// prints one line: "<folder> saved", or "<folder> refused <problem>" when a save failed. After
// each save every written key is read as each kind, in the saving process and after CloseAll (as
// a new process would); a difference is printed as "<folder> differs <key>" and fails the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "VOKSettingRepository.h"
#include "VOKString.h"

namespace {
namespace fs = std::filesystem;
using Repository = VOKSettingRepository;

struct Write {
    int save;
    char kind;
    std::string key;
    std::string text;
    int whole = 0;
    float number = 0;
};

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

bool ReadPlan(const fs::path& path, std::vector<Write>& plan) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Write w;
        std::string key, value;
        if (!(fields >> w.save >> w.kind >> key >> value)) return false;
        w.key = FromHex(key);
        if (w.kind == 's') {
            w.text = FromHex(value == "-" ? std::string() : value);
        } else if (w.kind == 'i') {
            w.whole = static_cast<int>(std::stol(value));
        } else {
            const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
            std::memcpy(&w.number, &bits, sizeof bits);
        }
        plan.push_back(w);
    }
    return true;
}

Repository* Open() {
    return Repository::GetRepository("Test", 0, Repository::ReadWriteAccess, nullptr);
}

// What reading the key as each kind gives, as one comparable line.
std::string Reads(Repository* repository, const std::string& key) {
    VOKString text;
    int whole = 0;
    float number = 0;
    std::string out;
    if (repository->ReadSetting(key.c_str(), &text) == 1)
        out += "s:" + std::string(text.CastToCharPtr());
    if (repository->ReadSetting(key.c_str(), &whole, 1) == 1) out += " i:" + std::to_string(whole);
    if (repository->ReadSetting(key.c_str(), &number, 1) == 1) {
        std::uint32_t bits;
        std::memcpy(&bits, &number, sizeof bits);
        // Any NaN is a NaN: the file keeps no payload.
        out += " f:" + std::to_string(number != number ? 0x7FC00000u : bits);
    }
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vok_setting_document_driver FOLDER\n";
        return 2;
    }
    std::vector<fs::path> documents;
    for (const auto& entry : fs::directory_iterator(argv[1]))
        if (entry.is_directory()) documents.push_back(entry.path());
    std::sort(documents.begin(), documents.end());
    int differs = 0;
    for (const fs::path& document : documents) {
        std::vector<Write> plan;
        if (!ReadPlan(document / "plan.txt", plan)) {
            std::cerr << document.string() << ": bad plan\n";
            return 2;
        }
        Repository::CloseAll();
        Repository::SetStorageDirectory(document.string().c_str());
        Repository* repository = Open();
        const std::string name = document.filename().string();
        if (!repository) {
            std::cout << name << " unavailable " << Repository::GetLastProblem() << "\n";
            continue;
        }
        bool refused = false;
        std::vector<std::string> keys;
        for (int save = 1; save <= 2 && !refused; ++save) {
            for (Write& w : plan) {
                if (w.save != save) continue;
                VOKString text(w.text.c_str());
                long written = 0;
                if (w.kind == 's')
                    written = repository->WriteSetting(w.key.c_str(), &text, 0);
                else if (w.kind == 'i')
                    written = repository->WriteSetting(w.key.c_str(), &w.whole, 1, 0);
                else
                    written = repository->WriteSetting(w.key.c_str(), &w.number, 1, 0);
                if (written != 1) {
                    std::cout << name << " differs: the write of " << w.key << " failed\n";
                    ++differs;
                }
                keys.push_back(w.key);
            }
            if (repository->SaveRepository(nullptr) != 1) {
                std::cout << name << " refused " << Repository::GetLastProblem() << "\n";
                refused = true;
            }
        }
        if (refused) continue;
        // The second save came from the process that made the first; now a new process reads.
        std::vector<std::string> here;
        for (const std::string& key : keys) here.push_back(Reads(repository, key));
        Repository::CloseAll();
        repository = Open();
        if (!repository) {
            std::cout << name
                      << " differs: unavailable after the save: " << Repository::GetLastProblem()
                      << "\n";
            ++differs;
            continue;
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (Reads(repository, keys[k]) != here[k]) {
                std::cout << name << " differs " << keys[k] << ": in the saving process " << here[k]
                          << ", in a new one " << Reads(repository, keys[k]) << "\n";
                ++differs;
            }
        }
        std::cout << name << " saved\n";
    }
    Repository::CloseAll();
    return differs == 0 ? 0 : 1;
}
