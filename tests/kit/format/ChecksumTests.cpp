/*
 * Compares the checksum code with the system's sha256sum. The full digest is checked against the
 * tool on the same file, while the partial fingerprint is checked by writing the bytes it should
 * hash to a second file and running the tool on that. The remaining tests cover which bytes the
 * fingerprint skips and the exceptions for unreadable paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/format/ZuvaChecksum.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

// The digest the system's own tool computes.
std::string referenceDigest(const std::filesystem::path& file) {
    // A SHA-256 digest is 64 hex characters; the tool prints the file name after it, which is cut
    // off.
    return ZuvaProcessRunner::run("/usr/bin/sha256sum", {file.string()}).stdout.substr(0, 64);
}

// As 37 is odd, the pattern runs through all 256 byte values, zero included, before it repeats.
std::string content(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>((i * 37 + 11) % 256);
    return text;
}

TEST(Checksum, FullDigestIsTheSameForEveryChunkSize) {
    test::TemporaryFolder folder;
    for (std::size_t size : {0u, 1u, 4095u, 4096u, 100001u}) {
        const auto file = folder / ("file" + std::to_string(size));
        test::writeFile(file, content(size));
        const std::string expected = referenceDigest(file);
        // A chunk of size + 1 takes in the whole file at once, while 4096 leaves a short last
        // chunk for 100001 bytes (24 full ones and 1697 left).
        for (std::int64_t chunk : {std::int64_t{1}, std::int64_t{4096}, static_cast<std::int64_t>(size) + 1}) {
            // One-byte chunks would mean 100001 steps for the largest file; the smaller sizes
            // cover that case.
            if (size > 5000 && chunk == 1) continue;
            EXPECT_EQ(ZuvaChecksum::sha256(file, chunk), expected) << size << " / " << chunk;
        }
    }
}

TEST(Checksum, FingerprintHashesSizeHeadAndTail) {
    test::TemporaryFolder folder;
    const auto file = folder / "ten";
    const std::string bytes = "0123456789";
    test::writeFile(file, bytes);
    // The size, 10, as eight bytes with the lowest first. The length is given because the literal
    // contains zero bytes.
    const std::string sizeLittleEndian("\x0a\0\0\0\0\0\0\0", 8);

    struct Case {
        std::int64_t sample;
        std::string fed;
    };
    // While the sample is smaller than the file, head and tail are both hashed; from 10 on, the
    // content goes in once.
    const Case cases[] = {
        {4, sizeLittleEndian + "0123" + "6789"},
        {6, sizeLittleEndian + "012345" + "456789"},  // overlapping samples are fed twice
        {10, sizeLittleEndian + bytes},
        {64, sizeLittleEndian + bytes},
    };
    for (const auto& item : cases) {
        const auto fed = folder / "fed";
        test::writeFile(fed, item.fed);
        EXPECT_EQ(ZuvaChecksum::partialFingerprint(file, item.sample), referenceDigest(fed)) << item.sample;
    }

    const auto empty = folder / "empty";
    test::writeFile(empty, "");
    const auto fed = folder / "fed";
    // An empty file adds no content, so just its size, eight zero bytes, is hashed.
    test::writeFile(fed, std::string(8, '\0'));
    EXPECT_EQ(ZuvaChecksum::partialFingerprint(empty, 4), referenceDigest(fed));
}

// All three files have 14 bytes, so the size cannot tell them apart. A sample of 5 covers "head-"
// and "-tail"; the change to "-tall" falls inside it, the middle letters do not.
TEST(Checksum, FingerprintIgnoresTheMiddle) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "a", "head-AAAA-tail");
    test::writeFile(folder / "b", "head-BBBB-tail");
    test::writeFile(folder / "c", "head-BBBB-tall");
    EXPECT_EQ(ZuvaChecksum::partialFingerprint(folder / "a", 5), ZuvaChecksum::partialFingerprint(folder / "b", 5));
    EXPECT_NE(ZuvaChecksum::partialFingerprint(folder / "a", 5), ZuvaChecksum::partialFingerprint(folder / "c", 5));
}

TEST(Checksum, FileSystemErrorsAreThrown) {
    test::TemporaryFolder folder;
    EXPECT_THROW(ZuvaChecksum::sha256(folder / "missing", 4096), std::filesystem::filesystem_error);
    EXPECT_THROW(ZuvaChecksum::partialFingerprint(folder / "missing", 4096), std::filesystem::filesystem_error);
    // A folder exists but has no content to read, and it must raise the same exception type as a
    // missing file.
    EXPECT_THROW(ZuvaChecksum::sha256(folder.path(), 4096), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace zuva
