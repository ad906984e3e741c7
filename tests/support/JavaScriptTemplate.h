#pragma once

#include <memory>
#include <string>

#include "core/Lines.h"
#include "core/ScriptTemplate.h"
#include "core/TemplateFile.h"

namespace velorith::testing {

// A JavaScript-style template file: backslash and quote escaped, framed in files only.
inline const std::string kJavaScriptTemplate =
    "[VRT:TEMPLATE]\r\n\r\nFileExt=js\r\n\r\nStringBefore=document.write(\"\r\n"
    "StringAfter=\");\r\nBeforeComment=// \r\n\r\nAddTop0=<script>\r\n\r\n"
    "AddBottom0=</script>\r\n\r\nAddToFile=1\r\nAddToBlock=0\r\n\r\n"
    "Find1=\\\r\nFind2=\"\r\nFind3=\r\nFind4=\r\nFind5=\r\n\r\n"
    "Repl1=\\\\\r\nRepl2=\\\"\r\nRepl3=\r\nRepl4=\r\nRepl5=\r\n";

// The same template as read from its file, for conversions that take no file.
inline ScriptTemplate JavaScriptScript() {
    LineList lines;
    lines.AppendSplitText(std::make_shared<std::string>(kJavaScriptTemplate));
    ScriptTemplate script;
    ParseTemplateLines(lines, script);
    return script;
}

}  // namespace velorith::testing
