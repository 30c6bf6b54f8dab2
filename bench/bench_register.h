#pragma once
// Each benchmark file registers its measures and their summary lines here, in
// the order they run: a ratio needs its floor measured first.

namespace brivel::bench {

void RegisterKnowBenchmarks();
void RegisterConsultBenchmarks();
void RegisterStartupBenchmarks();
void RegisterEditorBenchmarks();
void RegisterCheckBenchmarks();
void RegisterExchangeBenchmarks();
void RegisterMarksBenchmarks();
void RegisterHistoryBenchmarks();
void RegisterSpellBenchmarks();
void RegisterDiffBenchmarks();

}  // namespace brivel::bench
