/*
 * Hashes files with SHA-256 through two small owners: one holds the descriptor and fills a buffer,
 * the other holds the OpenSSL context. The full hash feeds the whole file through one buffer; the
 * fingerprint feeds the size first, then the head and, for longer files, the tail. Both check
 * their size argument before touching the file.
 */
#include "kit/format/ZuvaChecksum.h"

#include "kit/platform/ZuvaFileDescriptor.h"
#include "kit/platform/ZuvaOpenSSL.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <openssl/evp.h>

namespace zuva {

namespace {

namespace fs = std::filesystem;

// The default argument reads errno at the call site, so call this straight after the failing
// system call, before anything else can change it.
[[noreturn]] void fail(const char* what, const fs::path& path, int code = errno) {
    throw fs::filesystem_error(what, path, std::error_code(code, std::generic_category()));
}

class OpenFile {
public:
    explicit OpenFile(const fs::path& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (!fd_) fail("cannot open", path);
    }

    // At most `count` bytes; fewer only at the end of the file. Empty: nothing left.
    std::size_t read(char* buffer, std::size_t count) {
        // A single read may return less than asked, so the loop goes on until the buffer is full
        // or a read returns 0 at the end of the file.
        std::size_t total = 0;
        while (total < count) {
            ssize_t got = ::read(fd_.get(), buffer + total, count - total);
            if (got < 0) {
                if (errno == EINTR) continue;
                fail("cannot read", path_);
            }
            if (got == 0) break;
            total += static_cast<std::size_t>(got);
        }
        return total;
    }

    void seek(std::int64_t offset) {
        if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) fail("cannot seek", path_);
    }

private:
    fs::path path_;
    ZuvaFileDescriptor fd_;
};

class Digest {
public:
    Digest() {
        ZuvaOpenSSL::initialize();
        context_.reset(EVP_MD_CTX_new());
        if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    void update(const void* data, std::size_t size) {
        if (size > 0) EVP_DigestUpdate(context_.get(), data, size);
    }
    // Finalises the context, so it can be called once and no update may follow. Each byte gives
    // two digits, high half first: 0xAF becomes "af".
    std::string hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_.get(), digest.data(), &length);
        static constexpr char digits[] = "0123456789abcdef";
        std::string text;
        text.reserve(length * 2);
        for (unsigned int i = 0; i < length; ++i) {
            text += digits[digest[i] >> 4];
            text += digits[digest[i] & 0x0f];
        }
        return text;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_{nullptr, &EVP_MD_CTX_free};
};

std::size_t positive(std::int64_t size, const char* name) {
    // Tested before the cast, which would turn -1 into a huge size; a zero chunk would end the
    // hashing loop before its first byte.
    if (size <= 0) throw std::invalid_argument(std::string(name) + " must be positive");
    return static_cast<std::size_t>(size);
}

}  // namespace

std::string ZuvaChecksum::sha256(const fs::path& of, std::int64_t chunkSize) {
    // A read never asks for more than the chunk; a huge chunk size does not make a huge buffer.
    const std::size_t chunk = std::min<std::size_t>(positive(chunkSize, "chunkSize"), 8u << 20);
    OpenFile file(of);
    Digest digest;
    std::vector<char> buffer(chunk);
    while (std::size_t got = file.read(buffer.data(), chunk)) digest.update(buffer.data(), got);
    return digest.hex();
}

std::string ZuvaChecksum::partialFingerprint(const fs::path& of, std::int64_t sampleBytes) {
    const std::size_t sample = positive(sampleBytes, "sampleBytes");
    struct stat info {};
    if (::stat(of.c_str(), &info) != 0) fail("cannot read attributes", of);
    const std::int64_t size = info.st_size;

    OpenFile file(of);
    Digest digest;
    std::array<unsigned char, 8> sizeBytes{};
    // Shifting fixes the byte order whatever the machine: a size of 258 gives 2, 1 and six zeros.
    for (std::size_t i = 0; i < sizeBytes.size(); ++i)
        sizeBytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(size) >> (8 * i));
    digest.update(sizeBytes.data(), sizeBytes.size());

    // Bounded by the file size, so a huge sample of a small file needs little memory; the minimum
    // of 1 covers an empty file.
    std::vector<char> buffer(
        static_cast<std::size_t>(std::min<std::int64_t>(sampleBytes, std::max<std::int64_t>(size, 1))));
    digest.update(buffer.data(), file.read(buffer.data(), std::min(sample, buffer.size())));
    // For a size of 10 and a sample of 4 the head is bytes 0-3 and the tail 6-9; at size 6 the
    // tail is 2-5 and overlaps the head. A file no longer than the sample has no separate tail.
    if (sampleBytes < size) {
        file.seek(std::max<std::int64_t>(0, size - sampleBytes));
        digest.update(buffer.data(), file.read(buffer.data(), std::min(sample, buffer.size())));
    }
    return digest.hex();
}

}  // namespace zuva
