// Reading a user's file whole: only regular files are read, never waiting on a
// pipe nor reading an endless device, and never beyond the bound while reading.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "enginelib/base/ReadWhole.h"
#include "enginelib/base/TFicheroITV.h"
#include "support/HostileFile.h"
#include "support/LimitedChild.h"
#include "support/TestPaths.h"

namespace {

using testpaths::Hostile;

const size_t kChildMemory = size_t(256) << 20;

TEST(ReadWhole, WhatIsNoRegularFileIsNamedAtOnce)
{
    const struct {
        Hostile kind;
        const char* problem;
    } cases[] = {
        {Hostile::Folder, "is a folder, not a file"},
        {Hostile::Pipe, "is not a file but a pipe or a device"},
        {Hostile::EndlessDevice, "is not a file but a pipe or a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testpaths::HostileName(c.kind));
        testpaths::TempDir dir;
        const std::string path = dir / "favourites.txt";
        ASSERT_TRUE(testpaths::MakeHostile(path, c.kind));
        // 1: refused with the reason; 2: read; 3: refused for another reason.
        const int whole = testpaths::RunBounded(10, kChildMemory, [&] {
            std::string bytes, problem;
            const ReadWholeResult r = ReadFileWhole(path, 1 << 20, "a file of places", bytes, problem);
            if (r == ReadWholeResult::Ok)
                return 2;
            return r == ReadWholeResult::Failed && problem == c.problem && bytes.empty() ? 1 : 3;
        });
        EXPECT_EQ(1, whole);
        // The typed streams open it for reading no more than the whole-file reader.
        const int stream = testpaths::RunBounded(10, kChildMemory, [&] {
            TFicheroITV file;
            return file.Abre(path.c_str(), ITV_MODO_LECTURA) ? 2 : 1;
        });
        EXPECT_EQ(1, stream);
    }
}

// The bound holds while reading: one byte more than it allows is refused.
TEST(ReadWhole, TheBoundIsKeptWhileReading)
{
    testpaths::TempDir dir;
    const std::string path = dir / "file";
    const struct {
        size_t size;
        bool reads;
    } cases[] = {{0, true}, {4096, true}, {4097, false}, {200000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(c.size, 'x');
        std::string bytes, problem;
        const ReadWholeResult r = ReadFileWhole(path, 4096, "a test", bytes, problem);
        EXPECT_EQ(c.reads ? ReadWholeResult::Ok : ReadWholeResult::Failed, r);
        EXPECT_EQ(c.reads ? "" : "too large for a test", problem);
        EXPECT_LE(bytes.size(), 4096u);
        if (c.reads)
            EXPECT_EQ(c.size, bytes.size());
    }
    std::string bytes, problem;
    EXPECT_EQ(ReadWholeResult::Missing, ReadFileWhole(dir / "none", 10, "a test", bytes, problem));
    EXPECT_EQ(ReadWholeResult::Failed, ReadFileWhole(path + "/under", 10, "a test", bytes, problem));
    EXPECT_EQ("cannot be read (Not a directory)", problem);
}

} // namespace
