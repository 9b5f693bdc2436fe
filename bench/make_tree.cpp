// Makes a benchmark tree: DIRS directories d0000.. each holding FILES files f00000.. of random
// sizes in [MIN, MAX] bytes and random contents, the same for the same SEED.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// One generator supplies sizes and contents in a fixed order, so the same tree needs the same
// counts and size range as well as the seed: another FILES or MAX shifts the later draws. Returns
// 2 for a wrong argument count and 1 at the first failure, leaving what was made so far.
int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: make_tree DIR DIRS FILES MIN MAX SEED\n");
        return 2;
    }
    const std::string root = argv[1];
    const long dirs = std::atol(argv[2]), files = std::atol(argv[3]);
    const unsigned long long minSize = std::strtoull(argv[4], nullptr, 10), maxSize = std::strtoull(argv[5], nullptr, 10);
    std::mt19937_64 random(std::strtoull(argv[6], nullptr, 10));
    // The distribution requires that MIN does not exceed MAX; both ends can be drawn.
    std::uniform_int_distribution<unsigned long long> sizes(minSize, maxSize);

    std::vector<std::uint64_t> block(1 << 17);  // 1 MiB of random words, refreshed per file
    ::mkdir(root.c_str(), 0755);
    char name[64];
    for (long d = 0; d < dirs; ++d) {
        std::snprintf(name, sizeof name, "/d%04ld", d);
        const std::string dir = root + name;
        // An existing directory is reused; files in it that this run does not name stay.
        if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            std::perror(dir.c_str());
            return 1;
        }
        for (long f = 0; f < files; ++f) {
            std::snprintf(name, sizeof name, "/f%05ld", f);
            const std::string path = dir + name;
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) {
                std::perror(path.c_str());
                return 1;
            }
            // A size of 0 skips the loop and leaves an empty file.
            unsigned long long left = sizes(random);
            while (left > 0) {
                // Draws only the words needed: with 20 bytes left, i runs from 0 to 2. A file over
                // 1 MiB gets new words on each pass.
                for (std::size_t i = 0; i < block.size() && i * 8 < left; ++i)
                    block[i] = random();
                const std::size_t n = left < block.size() * 8 ? static_cast<std::size_t>(left) : block.size() * 8;
                // A short write also ends the run, since the file would lack its drawn size.
                if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
                    std::perror(path.c_str());
                    return 1;
                }
                left -= n;
            }
            ::close(fd);
        }
    }
    return 0;
}
