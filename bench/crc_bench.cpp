// Throughput of each CRC kernel this CPU supports: one 32 KiB chunk per call (the size the
// program reads files in, so it sits in cache) and one call over 64 MiB (bound by memory).
#include "crc/Crc32Kernels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void BM_Crc32(benchmark::State& state, Crc32UpdateFn update, std::size_t size)
{
    std::vector<unsigned char> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
    std::uint32_t reg = 0xFFFFFFFFu;
    for (auto _ : state) {
        reg = update(reg, data.data(), data.size());
        benchmark::DoNotOptimize(reg);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

const bool registered = [] {
    std::size_t count = 0;
    const Crc32Kernel* kernels = Crc32Kernels(&count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!kernels[i].isSupported())
            continue;
        const std::string name = std::string("crc32/") + kernels[i].name;
        benchmark::RegisterBenchmark((name + "/32KiB").c_str(), BM_Crc32, kernels[i].update, std::size_t{32} << 10);
        benchmark::RegisterBenchmark((name + "/64MiB").c_str(), BM_Crc32, kernels[i].update, std::size_t{64} << 20)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
