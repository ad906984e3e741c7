// Template files: whatever the reader takes, the editor's writer writes back so that reading it
// gives the same template; and whatever fields the editor holds, what it writes reads back as
// those fields less the characters a one-line value cannot hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Lines.h"
#include "core/TemplateFile.h"
#include "fuzz/FuzzCheck.h"

using namespace velorith;
using velorith::fuzz::Check;
using velorith::fuzz::CutAtUnitSeparators;

namespace {

std::string Without(std::string_view text, std::string_view dropped) {
    std::string kept;
    for (const char c : text)
        if (dropped.find(c) == std::string_view::npos)
            kept += c;
    return kept;
}

// The file as the reader takes it.
void ReadWriteRead(std::string_view text) {
    ScriptTemplate first;
    if (!ParseTemplateLines(TextToLines(text), first))
        return;
    const LineList written = TemplateFileLines(first);
    ScriptTemplate second;
    Check(ParseTemplateLines(written, second), "a written template reads back");
    Check(second == first, "a template read, written and read again is unchanged");
    Check(TemplateFileLines(second) == written, "writing is a fixed point");
}

std::string OneLine(const std::string& text) {
    return Without(text, std::string_view("\r\n\0", 3));
}

// The input cut into the editor's sixteen text fields at 0x1F bytes.
void WriteRead(std::string_view text) {
    std::string parts[16];
    CutAtUnitSeparators(text, parts);
    ScriptTemplate fields;
    fields.FileExt = parts[0];
    fields.StringBefore = parts[1];
    fields.StringAfter = parts[2];
    fields.BeforeComment = parts[3];
    fields.AddTop = parts[4];
    fields.AddBottom = parts[5];
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        fields.Find[k] = parts[6 + k];
        fields.Repl[k] = parts[11 + k];
    }
    fields.AddToFile = text.size() % 2 == 1;
    fields.AddToBlock = text.size() % 3 == 1;

    const LineList written = TemplateFileLines(fields);
    for (const std::string_view line : written)
        Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
              "no written line holds CR, LF or NUL");
    ScriptTemplate back;
    // An extension that would lead out of the input's folder makes no template; the editor
    // refuses to save one.
    if (!IsUsableFileExt(OneLine(fields.FileExt))) {
        Check(!ParseTemplateLines(written, back), "an unusable extension makes no template");
        return;
    }
    Check(ParseTemplateLines(written, back), "the editor's template reads back");
    bool same = back.FileExt == OneLine(fields.FileExt) &&
                back.StringBefore == OneLine(fields.StringBefore) &&
                back.StringAfter == OneLine(fields.StringAfter) &&
                back.BeforeComment == OneLine(fields.BeforeComment) &&
                back.AddToFile == fields.AddToFile && back.AddToBlock == fields.AddToBlock;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
        same = same && back.Find[k] == OneLine(fields.Find[k]) &&
               back.Repl[k] == OneLine(fields.Repl[k]);
    Check(same, "one-line fields read back without their line breaks");
    // The chunks join back to the encoded text exactly.
    const std::string_view nul("\0", 1);
    Check(back.AddTop == DecodeLineBreaks(EncodeLineBreaks(Without(fields.AddTop, nul))) &&
              back.AddBottom == DecodeLineBreaks(EncodeLineBreaks(Without(fields.AddBottom, nul))),
          "AddTop and AddBottom read back as their encoding decodes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadWriteRead(text);
    WriteRead(text);
    return 0;
}
