#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/PathParts.h"
#include "core/UiStrings.h"

namespace velorith {

// One listed file. The input path is Path followed by Filename.
struct FileRow {
    std::string Filename;   // the name without its folder
    std::string Path;       // the folder, ending with "/" (empty for a bare relative name)
    std::int64_t Size = 0;  // bytes when the row was made (0 when it could not be read)

    std::string InputPath() const { return Path + Filename; }
    friend bool operator==(const FileRow&, const FileRow&) = default;
};

// The file extensions that count as HTML, compared after lower-casing ASCII letters.
inline constexpr std::string_view HtmlExtensions[] = {".htm", ".html"};

// True when the extension of path (from the last "." of its file name) is an HTML extension.
bool IsHtmlFile(std::string_view path);

// A file size as the window shows it: "312 bytes" (text "239") below a kilobyte, else in KB,
// MB, GB or TB of 1024 with one decimal below 100 ("1.2 GB", "512 KB"), rounded to the nearest
// shown step. A size below 0 (not available) shows as 0 bytes.
std::string ReadableSize(std::int64_t size, const UiStrings& strings);

// The order of the list: names compared with ASCII letters folded to lower case, byte by byte
// as unsigned values; names equal that way are ordered by their exact bytes, so "A.htm" comes
// just before "a.htm" and the order never depends on the locale. Shared with the folder scan,
// which sorts the entries of a folder ignoring letter case too.
bool FilenameLess(std::string_view a, std::string_view b);

// "Listed Files: 12": text "052", one space, the count.
std::string ListCountText(const UiStrings& strings, std::size_t count);

// Told about every change of a FilesList, so that a view can mirror the rows; each change is
// announced before it is made and reported after it.
class FilesListObserver {
  public:
    virtual ~FilesListObserver() = default;
    virtual void RowsAboutToBeInserted(std::size_t /*first*/, std::size_t /*count*/) {}
    virtual void RowsInserted(std::size_t /*first*/, std::size_t /*count*/) {}
    virtual void RowsAboutToBeRemoved(std::size_t /*first*/, std::size_t /*count*/) {}
    virtual void RowsRemoved(std::size_t /*first*/, std::size_t /*count*/) {}
};

// The files of a batch, kept in ascending FilenameLess order: every new row goes at its place
// in that order, after the rows whose names are equal to its own. The same file may be listed
// more than once. Rows live in chunks of a few hundred, so an insert moves at most one chunk
// and adding n rows one by one costs about n log n, not n squared.
class FilesList {
  public:
    FilesList() = default;
    FilesList(const FilesList&) = delete;
    FilesList& operator=(const FilesList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Row i; i must be below size().
    const FileRow& Row(std::size_t i) const;
    // Row i, or an empty row when i is past the end (a batch run reads rows by index while the
    // list may shrink under it).
    FileRow RowOrEmpty(std::size_t i) const;
    // Every row, in order.
    std::vector<FileRow> Rows() const;

    // Adds the file name of folder: its size is read now (0 when it cannot be). Returns the
    // index the row got.
    std::size_t AddRow(std::string_view folder, std::string_view name);
    // Adds a ready row at its place; returns its index.
    std::size_t InsertRow(FileRow row);
    // Adds those of the full paths whose file is not listed yet: a path listed exactly, or
    // another name of a listed file (a link, "dir/./a.htm", a hard link) adds nothing, and of
    // several names of one file in this call the first is added. Paths that reach no file are
    // compared with the listed ones only, by their text. Sets ListFolder to the folder of the
    // first path. Returns how many rows were added.
    std::size_t AddPathsToList(const std::vector<std::string>& paths);
    // Removes the rows at the given indices (any order, repeats and indices past the end
    // ignored), announcing each run of adjacent rows from the last run to the first.
    void RemoveRows(std::vector<std::size_t> indices);
    void Clear();

    // The start folder of "Add Folder", set by adding files and folders; empty until then (Add
    // Folder then starts in the documents folder). Not saved.
    const std::string& ListFolder() const { return listFolder_; }
    void SetListFolder(std::string folder) { listFolder_ = std::move(folder); }

    // The one observer (the window's view), or null.
    void SetObserver(FilesListObserver* observer) { observer_ = observer; }

  private:
    struct Place {
        std::size_t Chunk;
        std::size_t Offset;
    };
    Place Locate(std::size_t i) const;
    void EraseRange(std::size_t first, std::size_t count);
    void RenumberChunks(std::size_t fromChunk);

    std::vector<std::vector<FileRow>> chunks_;  // none empty, in row order
    std::vector<std::size_t> chunkStart_;       // index of the first row of each chunk
    std::size_t size_ = 0;
    std::string listFolder_;
    FilesListObserver* observer_ = nullptr;
};

}  // namespace velorith
