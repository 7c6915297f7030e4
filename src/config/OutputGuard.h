// The one guard of every writer of output files (reports, exports, text
// files, backups): an output may go anywhere the user can write, except
// over the files the program itself lives on.
//
// checkOutputFile(path) refuses, naming the file and what it is:
//   - a file of the data directory's own: the database and its -wal, -shm
//     and -journal companions, the lock file, the log and its work file;
//   - the engine configuration and the settings file;
//   - any path that exists and is no regular file (a folder, a FIFO, a
//     device): writing would replace it by a regular file or block.
// Links are followed first and hard links compared by identity, so no
// other name of these files gets round the guard. "-" is not a file name
// here: commands that print text take it for standard output themselves.
//
//   checkOutputFile(pdfPath);            // throws OutputRefused
//   checkDistinctOutputs({pdf, csv});    // two outputs, one file: refused
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace arvo {

class OutputRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void checkOutputFile(const std::filesystem::path& file);

// Refuses two outputs of one call that resolve to the same file (the
// second would overwrite the first). Empty entries are skipped.
void checkDistinctOutputs(const std::vector<std::filesystem::path>& files);

}  // namespace arvo
