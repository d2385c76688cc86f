// Loading and saving the settings with program texts of 4 KB, 100 KB and 1 MB.
#include "core/ScheduleState.h"
#include "platform/base/CWinAppProfile.h"
#include "settings/SettingsProfile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A scratch settings folder for the whole run.
const std::string& folder()
{
    // The lambda runs only on the first call, so every benchmark shares one folder, and
    // XDG_CONFIG_HOME points the settings there.
    static const std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvane-bench-XXXXXX").string();
        ::setenv("XDG_CONFIG_HOME", ::mkdtemp(pattern.data()), 1);
        // mkdtemp replaced the X's in pattern in place, so pattern now names the created folder.
        return pattern;
    }();
    return path;
}

ScheduleState stateOfSize(std::int64_t bytes)
{
    ScheduleState state;
    // Only the program text carries the size: an argument of 4096 gives 4096 'p' bytes.
    state.m_strProgram = std::string(static_cast<size_t>(bytes), 'p');
    state.m_nHour = 7;
    state.m_nMinute = 30;
    state.m_nStatus = 1;
    return state;
}

void BM_Save(benchmark::State& run)
{
    // Called first so that XDG_CONFIG_HOME is set before the profile object exists.
    folder();
    CWinAppProfile app("Tolvane.INI");
    const ScheduleState state = stateOfSize(run.range(0));
    for (auto _ : run)
        SettingsProfile::Save(state, app);
    // Throughput counts the program text only: 1000 iterations at 102400 bytes report about 100
    // MB.
    run.SetBytesProcessed(run.iterations() * run.range(0));
}

void BM_Load(benchmark::State& run)
{
    folder();
    CWinAppProfile app("Tolvane.INI");
    // Saved once, untimed, so that each timed Load reads a file of the full size.
    SettingsProfile::Save(stateOfSize(run.range(0)), app);
    ScheduleState state;
    for (auto _ : run) {
        SettingsProfile::Load(state, app);
        benchmark::DoNotOptimize(state.m_strProgram.GetLength());
    }
    run.SetBytesProcessed(run.iterations() * run.range(0));
}

} // namespace

// The arguments are 4096, 102400 and 1048576 bytes.
BENCHMARK(BM_Save)->Arg(4 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Arg(4 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
