// The files a random user picks in the file dialogs, made in the test's folder: good, damaged,
// refused, missing and folder-named pictures, a few of the shared conformance files, names to save
// under, and filter files good and bad.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lf::test {

struct SaveName {
    std::string typed;
    std::string written;  // the name the program gives it (the default extension added)
};

struct Corpus {
    std::vector<std::string> pictures;  // to open: good, damaged, refused, missing, a folder
    std::vector<SaveName> pictureSaves;
    std::vector<std::string> filters;  // filter files to load
    std::vector<std::string> filterSaves;
    std::vector<std::string> parameters;  // the command line's first parameter
};

// Makes the files below root; every name to save under lies below it too.
Corpus MakeCorpus(const std::filesystem::path& root);

void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace lf::test
