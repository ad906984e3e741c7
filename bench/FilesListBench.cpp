// Adding rows to the files list one by one, as a folder scan does, against the floor of
// sorting all rows once at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "batch/FilesList.h"

namespace {

using namespace velorith;

constexpr int kRows = 100000;

// Names like a site's pages: a few words and a number, mixed case, .htm or .html.
std::vector<FileRow> MakeRows(int order) {
    std::mt19937 rng(5);
    const char* words[] = {"index", "About", "news", "Contact", "page", "gallery", "faq", "Team"};
    std::uniform_int_distribution<int> word(0, 7);
    std::uniform_int_distribution<int> number(0, 999999);
    std::vector<FileRow> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        rows.push_back({std::string(words[word(rng)]) + "-" + std::to_string(number(rng)) +
                            (i % 3 ? ".htm" : ".html"),
                        "/srv/www/site/section" + std::to_string(i % 50) + "/", 12345});
    }
    auto less = [](const FileRow& a, const FileRow& b) {
        return FilenameLess(a.Filename, b.Filename);
    };
    if (order == 1)
        std::sort(rows.begin(), rows.end(), less);
    if (order == 2)
        std::sort(rows.rbegin(), rows.rend(), less);
    return rows;
}

// Arg: 0 random order, 1 already sorted, 2 reverse sorted.
void BM_FilesListInsert(benchmark::State& state) {
    const std::vector<FileRow> rows = MakeRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FilesList list;
        for (const auto& row : rows)
            list.InsertRow(row);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FilesListInsert)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgNames({"order"})
    ->Unit(benchmark::kMillisecond);

// The floor: the same rows copied into a vector and stably sorted once.
void BM_SortOnceBaseline(benchmark::State& state) {
    const std::vector<FileRow> rows = MakeRows(0);
    for (auto _ : state) {
        std::vector<FileRow> copy;
        for (const auto& row : rows)
            copy.push_back(row);
        std::stable_sort(copy.begin(), copy.end(), [](const FileRow& a, const FileRow& b) {
            return FilenameLess(a.Filename, b.Filename);
        });
        benchmark::DoNotOptimize(copy.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortOnceBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
