/*
 * Keeps a batch's file rows in FilenameLess order, split into chunks, with chunkStart_ holding the
 * index of each chunk's first row so that a row index can be binary-searched to a chunk and
 * offset. InsertRow finds the chunk by its last row, puts the new row after its equals, shifts the
 * later starts by one and splits a chunk that grows past twice kChunkRows. Removals erase across
 * chunks, drop chunks that become empty and renumber the starts from the changed chunk on. The
 * observer hears every insert and removal before the change and again after it, with the same
 * first index and count.
 */
#include "batch/FilesList.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_set>

#include "core/FileQueries.h"
#include "core/PathParts.h"

namespace velorith {

namespace {

// Rows per chunk: an insert moves at most twice this many rows; a chunk that grows past it is
// split in two.
constexpr std::size_t kChunkRows = 64;

// Only A to Z change, so bytes above 127, as in UTF-8 names, keep their value and sort by byte.
unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool RowLess(const FileRow& a, const FileRow& b) {
    return FilenameLess(a.Filename, b.Filename);
}

}  // namespace

bool IsHtmlFile(std::string_view path) {
    const std::string_view extension = ExtensionPart(path);
    for (std::string_view html : HtmlExtensions) {
        if (extension.size() == html.size() &&
            std::equal(extension.begin(), extension.end(), html.begin(), [](char a, char b) {
                // Only the path's side is folded, so each entry of HtmlExtensions must be lower
                // case: ".HTML" folds to ".html" and matches.
                return FoldAscii(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
            }))
            return true;
    }
    return false;
}

std::string ReadableSize(std::int64_t size, const UiStrings& strings) {
    if (size < 1024)
        return PutNameInText(strings.Text(TextKey::SizeInBytes),
                             std::to_string(std::max<std::int64_t>(size, 0)),
                             NameWithoutPlaceholder::Before);
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    const auto bytes = static_cast<std::uint64_t>(size);
    std::uint64_t divisor = 1024;
    // Worked case: 1048535 bytes gives 10240 tenths of a KB, which rounds to 1024 KB, so the loop
    // moves on to MB, where it gives 10 tenths, shown as "1.0 MB". At the last unit it never
    // continues, so the loop always returns.
    for (std::size_t unit = 0;; ++unit, divisor *= 1024) {
        // Tenths of the unit, rounded; the remainder times ten stays below 2^64.
        const std::uint64_t tenths =
            bytes / divisor * 10 + (bytes % divisor * 10 + divisor / 2) / divisor;
        const std::uint64_t whole = (tenths + 5) / 10;
        // 1023.96 KB rounds to 1024 KB: the next unit shows it as 1.0 MB.
        if (whole >= 1024 && unit + 1 < std::size(kUnits))
            continue;
        // Below 100.0 one decimal is shown (1536 bytes is 15 tenths, "1.5 KB"); from there on it
        // is the rounded whole ("512 KB").
        if (tenths < 1000)
            return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " +
                   kUnits[unit];
        return std::to_string(whole) + " " + kUnits[unit];
    }
}

// Worked case: "ABC" sorts before "abd" because c < d after folding. A name that is a prefix of
// another comes first, so "a" sorts before "a.htm".
bool FilenameLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Equal but for letter case: the exact bytes decide (capitals first).
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

std::string ListCountText(const UiStrings& strings, std::size_t count) {
    return strings.Text(TextKey::ListedFiles) + " " + std::to_string(count);
}

// Nothing is checked here: i past size() reads outside the chunks.
const FileRow& FilesList::Row(std::size_t i) const {
    const Place place = Locate(i);
    return chunks_[place.Chunk][place.Offset];
}

FileRow FilesList::RowOrEmpty(std::size_t i) const {
    return i < size_ ? Row(i) : FileRow{};
}

std::vector<FileRow> FilesList::Rows() const {
    std::vector<FileRow> rows;
    rows.reserve(size_);
    for (const auto& chunk : chunks_)
        rows.insert(rows.end(), chunk.begin(), chunk.end());
    return rows;
}

// upper_bound finds the first chunk that starts after i, and the chunk before it holds i. With
// starts {0, 64, 130} and i = 64, that is chunk 1 at offset 0. This relies on the first start
// being 0 and on the list not being empty.
FilesList::Place FilesList::Locate(std::size_t i) const {
    const auto after = std::upper_bound(chunkStart_.begin(), chunkStart_.end(), i);
    const auto chunk = static_cast<std::size_t>(after - chunkStart_.begin()) - 1;
    return {chunk, i - chunkStart_[chunk]};
}

// Each start is built from the chunk before it, so that chunk's start must already be right. A
// fromChunk equal to the chunk count (the last chunk was erased) renumbers nothing.
void FilesList::RenumberChunks(std::size_t fromChunk) {
    std::size_t start =
        fromChunk == 0 ? 0 : chunkStart_[fromChunk - 1] + chunks_[fromChunk - 1].size();
    for (std::size_t c = fromChunk; c < chunks_.size(); ++c) {
        chunkStart_[c] = start;
        start += chunks_[c].size();
    }
}

std::size_t FilesList::AddRow(std::string_view folder, std::string_view name) {
    FileRow row;
    row.Filename = std::string(name);
    row.Path = WithTrailingSeparator(folder);
    // A size that could not be read, below 0, is stored as 0.
    row.Size = std::max<std::int64_t>(0, FileSizeOf(row.InputPath()));
    return InsertRow(std::move(row));
}

std::size_t FilesList::InsertRow(FileRow row) {
    if (chunks_.empty()) {
        if (observer_)
            observer_->RowsAboutToBeInserted(0, 1);
        chunks_.emplace_back().reserve(kChunkRows);
        chunks_.back().push_back(std::move(row));
        chunkStart_.push_back(0);
        size_ = 1;
        if (observer_)
            observer_->RowsInserted(0, 1);
        return 0;
    }
    // The first chunk whose last row sorts after the new one takes it (after its equals);
    // when none does, the last chunk takes it at its end.
    auto chunkAt = std::upper_bound(chunks_.begin(), chunks_.end(), row,
                                    [](const FileRow& r, const std::vector<FileRow>& chunk) {
                                        return RowLess(r, chunk.back());
                                    });
    // A row that sorts after every chunk's last row goes to the end of the last chunk.
    if (chunkAt == chunks_.end())
        --chunkAt;
    const auto c = static_cast<std::size_t>(chunkAt - chunks_.begin());
    std::vector<FileRow>& chunk = *chunkAt;
    const auto at = std::upper_bound(chunk.begin(), chunk.end(), row, RowLess);
    const auto offset = static_cast<std::size_t>(at - chunk.begin());
    const std::size_t index = chunkStart_[c] + offset;

    if (observer_)
        observer_->RowsAboutToBeInserted(index, 1);
    chunk.insert(at, std::move(row));
    ++size_;
    // Every later chunk now begins one row further on.
    for (std::size_t k = c + 1; k < chunks_.size(); ++k)
        ++chunkStart_[k];
    // Worked case: a chunk of 129 rows keeps 64, and 65 move into a new chunk starting 64 rows
    // after it. Global indices do not change, so the index already announced still holds.
    if (chunk.size() > 2 * kChunkRows) {
        std::vector<FileRow> upper;
        upper.reserve(2 * kChunkRows);
        upper.assign(std::make_move_iterator(chunk.begin() + kChunkRows),
                     std::make_move_iterator(chunk.end()));
        chunk.erase(chunk.begin() + kChunkRows, chunk.end());
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(upper));
        chunkStart_.insert(chunkStart_.begin() + static_cast<std::ptrdiff_t>(c) + 1,
                           chunkStart_[c] + kChunkRows);
    }
    if (observer_)
        observer_->RowsInserted(index, 1);
    return index;
}

std::size_t FilesList::AddPathsToList(const std::vector<std::string>& paths) {
    if (paths.empty())
        return 0;
    // Set from the first path even when none of the paths is added.
    listFolder_ = WithTrailingSeparator(FolderPart(paths.front()));
    std::unordered_set<std::string> listed;
    std::set<FileId> listedFiles;
    listed.reserve(size_);
    for (const auto& chunk : chunks_) {
        for (const auto& row : chunk) {
            const std::string path = row.InputPath();
            // A row whose file cannot be reached is known by its path text alone.
            if (FileId file; FileIdOf(path, file))
                listedFiles.insert(file);
            listed.insert(path);
        }
    }
    std::size_t added = 0;
    for (const auto& path : paths) {
        if (listed.contains(path))
            continue;
        // Converted twice, the second would only find the first one's output; so also within
        // this call, where a file is reached (a missing one is known by its name alone).
        if (FileId file; FileIdOf(path, file) && !listedFiles.insert(file).second)
            continue;
        AddRow(FolderPart(path), FileNamePart(path));
        ++added;
    }
    return added;
}

// first + count must not pass size(). After each erase the following rows move down to index
// first, so first is located again on every pass.
void FilesList::EraseRange(std::size_t first, std::size_t count) {
    while (count > 0) {
        const Place place = Locate(first);
        std::vector<FileRow>& chunk = chunks_[place.Chunk];
        const std::size_t take = std::min(count, chunk.size() - place.Offset);
        const auto from = chunk.begin() + static_cast<std::ptrdiff_t>(place.Offset);
        chunk.erase(from, from + static_cast<std::ptrdiff_t>(take));
        size_ -= take;
        count -= take;
        // Chunks are never left empty, because Locate and InsertRow read each chunk's rows and
        // back().
        if (chunk.empty()) {
            chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(place.Chunk));
            chunkStart_.erase(chunkStart_.begin() + static_cast<std::ptrdiff_t>(place.Chunk));
        }
        // After an erased chunk, place.Chunk names the one that followed it, so the starts are
        // renumbered from there.
        RenumberChunks(place.Chunk);
    }
}

void FilesList::RemoveRows(std::vector<std::size_t> indices) {
    // Worked case: indices {9, 3, 7, 4, 5, 4} become 3, 4, 5, 7, 9 and are removed as the runs
    // [9], [7] and then [3..5].
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // The indices are sorted, so any past the end sit at the back.
    while (!indices.empty() && indices.back() >= size_)
        indices.pop_back();
    // Runs of adjacent rows, from the last to the first, so earlier indices stay valid.
    std::size_t end = indices.size();
    while (end > 0) {
        std::size_t begin = end - 1;
        while (begin > 0 && indices[begin - 1] + 1 == indices[begin])
            --begin;
        const std::size_t first = indices[begin];
        const std::size_t count = end - begin;
        if (observer_)
            observer_->RowsAboutToBeRemoved(first, count);
        EraseRange(first, count);
        if (observer_)
            observer_->RowsRemoved(first, count);
        end = begin;
    }
}

void FilesList::Clear() {
    // An empty list tells the observer nothing.
    if (size_ == 0)
        return;
    const std::size_t count = size_;
    if (observer_)
        observer_->RowsAboutToBeRemoved(0, count);
    chunks_.clear();
    chunkStart_.clear();
    size_ = 0;
    if (observer_)
        observer_->RowsRemoved(0, count);
}

}  // namespace velorith
