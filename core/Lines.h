#pragma once

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velorith {

// An ordered list of lines. Files and editor contents travel through the program in this form.
// The bytes live in a few large blocks the list owns (or shares with its copies), so a file of
// millions of lines costs a handful of allocations instead of one per line. Lines are read as
// string_views, valid until the list is changed by clear() or destroyed.
class LineList {
    struct Span {
        const char* Data;
        std::size_t Size;
    };

  public:
    using value_type = std::string_view;
    using size_type = std::size_t;

    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::string_view;
        using pointer = void;

        const_iterator() = default;
        std::string_view operator*() const { return {at_->Data, at_->Size}; }
        std::string_view operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return ++at_, *this; }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() { return --at_, *this; }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return a.at_ - b.at_;
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.at_ <=> b.at_; }

      private:
        friend class LineList;
        explicit const_iterator(const Span* at) : at_(at) {}
        const Span* at_ = nullptr;
    };
    using iterator = const_iterator;

    LineList() = default;
    LineList(std::initializer_list<std::string_view> lines);
    // The lines of a range of texts (another list's iterators included), copied.
    template <typename Iterator>
    LineList(Iterator first, Iterator last) {
        for (; first != last; ++first)
            push_back(std::string_view(*first));
    }
    // A copy shares the bytes of the original; each list appends into storage of its own.
    LineList(const LineList& other);
    LineList& operator=(const LineList& other);
    LineList(LineList&& other) noexcept = default;
    LineList& operator=(LineList&& other) noexcept = default;

    size_type size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](size_type i) const { return {spans_[i].Data, spans_[i].Size}; }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(spans_.data()); }
    const_iterator end() const { return const_iterator(spans_.data() + spans_.size()); }

    void push_back(std::string_view line) { AppendJoined(line, {}, {}); }
    void emplace_back(std::string_view line = {}) { AppendJoined(line, {}, {}); }
    // Appends one line made of the three pieces, copied once.
    void AppendJoined(std::string_view a, std::string_view b, std::string_view c);
    // Replaces line i with a copy of line.
    void Replace(size_type i, std::string_view line);
    // Appends the lines of text (line rules as AppendTextLines) without copying them: the list
    // keeps text alive as long as it needs it.
    void AppendSplitText(std::shared_ptr<std::string> text);
    // Empties the list and returns its lines joined, each followed by CR LF (as LinesToText).
    // A list made from one text with CR LF breaks gives that text back without copying it.
    std::string TakeJoinedText();
    void reserve(size_type lines) { spans_.reserve(lines); }
    // Drops every line and gives the storage back.
    void clear();

    friend bool operator==(const LineList& a, const LineList& b);

  private:
    char* Allocate(std::size_t bytes);

    std::vector<Span> spans_;
    std::vector<std::shared_ptr<const void>> storage_;  // what the spans point into
    std::shared_ptr<std::string> adopted_;  // the text the first lines were split from, if any
    char* free_ = nullptr;                  // unused tail of this list's newest block
    std::size_t room_ = 0;
    std::size_t nextBlock_ = 256;
};

// Splits a text into lines: CR, CR LF and a lone LF each end a line, a NUL ends the text,
// and a break at the very end does not start an extra empty line.
LineList TextToLines(std::string_view text);

// Same as TextToLines, appending to an existing list. The rvalue form keeps text as the
// storage of the new lines instead of copying it.
void AppendTextLines(std::string_view text, LineList& lines);
void AppendTextLines(std::string&& text, LineList& lines);

// Joins lines with CR LF after every line, the last one included.
std::string LinesToText(const LineList& lines);

// Position of the first NUL in text, or npos: the text ends there for the line rules.
std::size_t FindTextEnd(std::string_view text);

// True when text starts with a UTF-16 byte-order mark (FF FE or FE FF): such a page holds a
// NUL in nearly every character, so its text ends almost at once.
bool StartsWithUtf16Mark(std::string_view text);

// Where converted lines go: a list, a file, standard output.
class LineSink {
  public:
    virtual ~LineSink() = default;
    // Appends one line made of the pieces (a line, or a line between two texts).
    virtual void AppendLine(std::string_view a, std::string_view b = {},
                            std::string_view c = {}) = 0;
};

// A sink that appends to a LineList.
class LineListSink : public LineSink {
  public:
    explicit LineListSink(LineList& lines) : lines_(lines) {}
    void AppendLine(std::string_view a, std::string_view b, std::string_view c) override {
        lines_.AppendJoined(a, b, c);
    }

  private:
    LineList& lines_;
};

}  // namespace velorith
