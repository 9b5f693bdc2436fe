// The limit a whole run is measured against: read every file, one after another, with one
// 32 KiB buffer and nothing else (no checksum, no lock, no type check, no output).
//   plain_read LIST            the files of LIST (NUL-terminated paths, made beforehand) in its
//                              order; listing is not counted
//   plain_read --walk DIR      lists DIR itself first (readdir, byte order): listing counted
//   plain_read --checked LIST  as the first, plus what the program must do on every open: check
//                              that it is a regular file (fstat) and take a shared lock (flock)
//   plain_read --crc LIST      as the first, plus the program's CRC kernel over every chunk
//   plain_read --threads N LIST  the files of LIST read by N threads at once, each taking the
//                              next file of the list: the parallel limit of the device
//   plain_read --checked --threads N LIST  the same with the type check and lock of --checked:
//                              the least a run can do with N threads once its list is sorted
//   plain_read --run-checks --threads N LIST  the same with every system call a run makes for
//                              a file read ahead of its turn: the read lease (taken, checked
//                              after the last byte) besides the type check and lock, the read
//                              that ends at the size, and the look at the path at the turn
#include "crc/Crc32Kernels.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void Walk(const std::string& directory, std::vector<std::string>& files)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        std::string path = directory + "/" + d->d_name;
        bool isDirectory = d->d_type == DT_DIR;
        if (d->d_type == DT_UNKNOWN) {
            struct stat st;
            isDirectory = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDirectory)
            Walk(path, files);
        else
            files.push_back(std::move(path));
    }
    ::closedir(dir);
}

std::vector<std::string> ReadList(const char* listFile)
{
    std::FILE* list = std::fopen(listFile, "rb");
    if (!list) {
        std::perror(listFile);
        std::exit(2);
    }
    std::string all;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, list)) > 0;)
        all.append(chunk, n);
    std::fclose(list);
    std::vector<std::string> files;
    for (std::size_t at = 0, end; (end = all.find('\0', at)) != std::string::npos; at = end + 1)
        files.emplace_back(all, at, end - at);
    return files;
}

enum class Checks
{
    none,
    typeAndLock,  // --checked
    run,          // --run-checks
};

// Reads one whole file with `buffer`; false on an error (reported).
bool ReadWhole(const std::string& path, char* buffer, std::size_t size, unsigned long long& bytes, Checks checks)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path.c_str());
        return false;
    }
    if (checks == Checks::run && ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        std::fprintf(stderr, "%s: no read lease\n", path.c_str());
        ::close(fd);
        return false;
    }
    struct stat st;
    if (checks != Checks::none && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_SH | LOCK_NB) != 0)) {
        std::fprintf(stderr, "%s: not a regular file, or locked\n", path.c_str());
        ::close(fd);
        return false;
    }
    if (checks == Checks::run) {
        // Under the lease the file ends at its size; then the lease and, at the turn, the path.
        unsigned long long left = static_cast<unsigned long long>(st.st_size);
        do {
            const ssize_t n = ::read(fd, buffer, size);
            if (n <= 0)
                break;
            bytes += static_cast<unsigned long long>(n);
            left -= std::min(left, static_cast<unsigned long long>(n));
        } while (left > 0);
        struct stat now;
        const bool same = ::fcntl(fd, F_GETLEASE) == F_RDLCK && ::stat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino;
        ::close(fd);
        if (!same)
            std::fprintf(stderr, "%s: changed while read\n", path.c_str());
        return same;
    }
    for (ssize_t n; (n = ::read(fd, buffer, size)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::perror(path.c_str());
            ::close(fd);
            return false;
        }
        bytes += static_cast<unsigned long long>(n);
    }
    ::close(fd);
    return true;
}

int ReadInParallel(const std::vector<std::string>& files, int threads, Checks checks)
{
    std::atomic<std::size_t> next{0};
    std::atomic<unsigned long long> total{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t)
        readers.emplace_back([&] {
            std::vector<char> buffer(32768);
            unsigned long long bytes = 0;
            for (std::size_t i; (i = next++) < files.size();)
                if (!ReadWhole(files[i], buffer.data(), buffer.size(), bytes, checks))
                    failed = true;
            total += bytes;
        });
    for (std::thread& reader : readers)
        reader.join();
    std::fprintf(stderr, "%zu files, %llu bytes, %d threads\n", files.size(), total.load(), threads);
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    if (argc == 4 && std::strcmp(argv[1], "--threads") == 0)
        return ReadInParallel(ReadList(argv[3]), std::max(1, std::atoi(argv[2])), Checks::none);
    if (argc == 5 && std::strcmp(argv[2], "--threads") == 0) {
        const Checks checks = std::strcmp(argv[1], "--checked") == 0      ? Checks::typeAndLock
                              : std::strcmp(argv[1], "--run-checks") == 0 ? Checks::run
                                                                           : Checks::none;
        if (checks == Checks::run)
            std::signal(SIGIO, SIG_IGN);  // no writer comes; were one to, the lease's signal ends nothing
        if (checks != Checks::none)
            return ReadInParallel(ReadList(argv[4]), std::max(1, std::atoi(argv[3])), checks);
    }
    const char* option = argc == 3 ? argv[1] : "";
    const bool checked = std::strcmp(option, "--checked") == 0, crc = std::strcmp(option, "--crc") == 0;
    if (std::strcmp(option, "--walk") == 0) {
        Walk(argv[2], files);
        std::sort(files.begin(), files.end());
    } else if (argc == 2 || checked || crc) {
        files = ReadList(argv[argc - 1]);
    } else {
        std::fprintf(stderr, "usage: plain_read [--checked | --crc | [--checked | --run-checks] --threads N] LIST | plain_read --walk DIRECTORY\n");
        return 2;
    }
    const Crc32UpdateFn update = Crc32FastestUpdate();
    std::uint32_t reg = 0xFFFFFFFFu;

    static char buffer[32768];
    unsigned long long bytes = 0;
    for (const std::string& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::perror(path.c_str());
            return 1;
        }
        struct stat st;
        if (checked && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_SH | LOCK_NB) != 0)) {
            std::fprintf(stderr, "%s: not a regular file, or locked\n", path.c_str());
            return 1;
        }
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                bytes += static_cast<unsigned long long>(n);
                if (crc)
                    reg = update(reg, reinterpret_cast<const unsigned char*>(buffer), static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                std::perror(path.c_str());
                return 1;
            }
            break;
        }
        ::close(fd);
    }
    std::fprintf(stderr, "%zu files, %llu bytes", files.size(), bytes);
    if (crc)
        std::fprintf(stderr, ", CRC %08X", reg);
    std::fputc('\n', stderr);
    return 0;
}
