#include "platform/paths.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The program's windows keep their files in a program folder of the test's own.
    std::string folder = (std::filesystem::temp_directory_path() / "parvex-shell-ui-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
    const std::string home = folder + "/Parvex";
    ::setenv("PARVEX_HOME", home.c_str(), 1);
    // No test reaches a real printer: the print system answers none, as on a machine
    // without one, so printing gives the PDF files the tests name.
    ::setenv("CUPS_SERVER", (folder + "/no-print-server").c_str(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return result;
}
