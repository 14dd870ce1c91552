/*
 * Reads settings text into a Dictionary and writes it back. LoadText walks the text with one
 * shared position: pParseLine sorts out each line, pReadEntry takes a name, and pParseValue reads
 * the value, calling itself for nested brackets. SaveText does the reverse, appending to one
 * shared output string, and writes a set in the bracket form of any other dictionary. Because this
 * state is static, loads must not overlap each other, nor saves each other. Bad input ends in an
 * exception, and entries read before it stay in the caller's dictionary.
 */
#include "core/TextLoader.h"

#include "core/GameErrors.h"
#include "platform/core/Log.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

Dictionary* TextLoader::pDictionary = nullptr;
std::shared_ptr<Dictionary> TextLoader::pSetDictionary;
// Not empty while a set is open; pParseLine uses this to decide where an entry goes.
std::string TextLoader::pSetName;
std::string_view TextLoader::pText;
std::size_t TextLoader::pPosition = 0;
std::size_t TextLoader::pLength = 0;
std::string TextLoader::pOutput;

namespace
{
bool IsWhiteSpace(char aChar)
{
    return aChar == ' ' || aChar == '\t';
}

bool IsDigit(char aChar)
{
    return aChar >= '0' && aChar <= '9';
}

// Succeeds only if the whole text is a number that fits an int. "12a" fails and ends up as text,
// while "3000000000" overflows here and is then taken as a float.
bool ParseInt(std::string_view aText, int& aValue)
{
    if (!aText.empty() && aText.front() == '+')
    {
        // from_chars does not accept a leading "+", so it is dropped here; the test after it keeps
        // "+-5" from passing as -5.
        aText.remove_prefix(1);
        if (aText.empty() || aText.front() == '-')
            return false;
    }
    if (aText.empty())
        return false;
    const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), aValue);
    return error == std::errc() && end == aText.data() + aText.size();
}

// Optional sign, digits with an optional "." (at least one digit somewhere), optional exponent.
bool LooksLikeFloat(std::string_view aText, bool& aNegativeExponent)
{
    std::size_t i = 0;
    const std::size_t n = aText.size();
    if (i < n && (aText[i] == '+' || aText[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(aText[i]))
        ++i, ++digits;
    if (i < n && aText[i] == '.')
    {
        ++i;
        while (i < n && IsDigit(aText[i]))
            ++i, ++digits;
    }
    // Rejects a lone sign or point, such as "-" or ".", while "5." and ".5" both pass.
    if (digits == 0)
        return false;
    aNegativeExponent = false;
    if (i < n && (aText[i] == 'e' || aText[i] == 'E'))
    {
        ++i;
        if (i < n && (aText[i] == '+' || aText[i] == '-'))
            aNegativeExponent = aText[i++] == '-';
        std::size_t exponentDigits = 0;
        while (i < n && IsDigit(aText[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == n;
}

// The decimal point is "." whatever the machine's language settings: from_chars ignores the locale.
// A number too large for a float is not a float (it stays text); one too small becomes the nearest
// float, zero or subnormal.
bool ParseFloat(std::string_view aText, float& aValue)
{
    bool negativeExponent = false;
    // from_chars would also accept words such as "inf" and "nan"; the check on the form keeps
    // those as text.
    if (!LooksLikeFloat(aText, negativeExponent))
        return false;
    const bool negative = aText.front() == '-';
    if (aText.front() == '+' || aText.front() == '-')
        aText.remove_prefix(1);
    const char* first = aText.data();
    const char* last = aText.data() + aText.size();
    float value = 0.0f;
    auto result = std::from_chars(first, last, value);
    // The error code does not tell too large from too small, so a double decides. "1e50" parses to
    // a value above 1 and is refused, "1e-50" is narrowed to the nearest float. "1e-400" is beyond
    // a double as well, and there the negative exponent marks it as tiny.
    if (result.ec == std::errc::result_out_of_range)
    {
        double wide = 0.0;
        auto wideResult = std::from_chars(first, last, wide);
        if (wideResult.ec == std::errc() && std::fabs(wide) < 1.0)
            value = static_cast<float>(wide);
        else if (wideResult.ec == std::errc::result_out_of_range && negativeExponent)
            value = 0.0f;
        else
            return false;
    }
    else if (result.ec != std::errc() || result.ptr != last)
        return false;
    aValue = negative ? -value : value;
    return true;
}

// At most 7 significant digits; a form without a point gets ".0" so it reads back as FLOAT. Forms with
// an exponent already read back as FLOAT and stay as they are.
std::string FormatFloat(float aValue)
{
    // The reader has no form for NaN or infinity, so NaN is written as zero and infinities as the
    // largest finite float of that sign.
    if (std::isnan(aValue))
        return "0.0";
    if (std::isinf(aValue))
        aValue = aValue > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    // 5 gives "5" and becomes "5.0", since "5" would read back as INT; 1e20 gives "1e+20" and
    // stays.
    std::string text = fmt::format("{:.7g}", aValue);
    if (text.find('.') == std::string::npos && text.find('e') == std::string::npos)
        text += ".0";
    return text;
}
} // namespace

// Where a parsed value goes: under a name in a dictionary, or at the end of a list.
struct TextLoader::Sink
{
    // Either list is set, or dictionary and name are. All are borrowed pointers that must outlive
    // the parse of this value.
    Dictionary* dictionary = nullptr;
    const std::string* name = nullptr;
    DicEntry::List* list = nullptr;

    void Store(DicEntry anEntry) const
    {
        if (list != nullptr)
            list->push_back(std::move(anEntry));
        else
            dictionary->Set(*name, std::move(anEntry));
    }
};

TextLoader::TextLoader()
{
    throw GameError("There's no need to create an instance of this class. Use TextLoader.loadText instead.");
}

void TextLoader::LoadText(std::string_view aText, Dictionary& aDictionary)
{
    // Checked before the shared state is touched; the error points at offset 0 because no single
    // place is at fault.
    if (aText.size() > kMaximumLength)
        throw SettingsSyntaxError(
            fmt::format("The document has {} bytes, more than the {} a settings document "
                        "may have",
                        aText.size(), kMaximumLength),
            0);
    pDictionary = &aDictionary;
    pSetDictionary.reset();
    // Needed because a read that failed inside a set leaves its name behind, and the next document
    // would start inside that set.
    pSetName.clear();
    pText = aText;
    pPosition = 0;
    pLength = aText.size();
    // Drops the references to the caller's text and dictionary however the read ends.
    struct Clear
    {
        ~Clear()
        {
            pDictionary = nullptr;
            pSetDictionary.reset();
            pText = {};
        }
    } clear;
    // Relies on each pParseLine call moving the position forward or throwing.
    while (pPosition < pLength)
        pParseLine();
}

void TextLoader::pFail(const std::string& aMessage)
{
    // The offset is the current position, so callers must fail before moving past the offending
    // byte. SettingsDocument::PositionOf can turn it into line and column.
    throw SettingsSyntaxError(aMessage, pPosition);
}

// The order of the tests matters: blank lines and comments are dropped first, then an open set
// claims the line, and only outside a set can a "_Begin" open one. Sets therefore do not nest.
void TextLoader::pParseLine()
{
    pSkipWhiteSpace();
    if (pTestForNewLine())
    {
        pSkipUntilNewLine();
        return;
    }
    if (pTestForString("//"))
    {
        pSkipUntilNewLine();
        return;
    }
    if (!pSetName.empty())
    {
        const std::string end = pSetName + "_End";
        if (pTestForString(end))
        {
            pReadString(end);
            pSetDictionary->ShrinkToFit();
            pSetName.clear();
            pSetDictionary.reset();
        }
        else
            pReadEntry(*pSetDictionary);
        pSkipUntilNewLine();
        return;
    }
    if (pTestForStringWithinLine("_Begin"))
    {
        // The name stops at its first underscore: "Weapons_Begin" opens the set Weapons, while
        // "My_Set_Begin" stops after "My" and fails on the next read.
        const std::string name = pGetIdentifier('_');
        pReadString("_Begin");
        DicEntry set = DicEntry::NewDictionary();
        // Taken before the entry is moved away. Both share one dictionary, so the lines that
        // follow fill the set already stored in the document.
        pSetDictionary = set.d();
        pDictionary->Set(name, std::move(set));
        pSetName = name;
        pSkipUntilNewLine();
        return;
    }
    // Trailing whitespace at the end of a text without a final line break.
    if (pPosition + 1 >= pLength)
    {
        pPosition = pLength;
        return;
    }
    pReadEntry(*pDictionary);
    // Whatever follows the value on its line is skipped unread, which is what lets a comment stand
    // there.
    pSkipUntilNewLine();
}

// For "Speed 12 // note" the name ends at the space, the value stops before "//", its trailing
// space is trimmed and INT 12 is stored under Speed.
void TextLoader::pReadEntry(Dictionary& aDictionary)
{
    const std::string name = pGetIdentifier();
    pSkipWhiteSpace();
    Sink sink;
    sink.dictionary = &aDictionary;
    sink.name = &name;
    pParseValue(sink, 0);
}

void TextLoader::pSkipWhiteSpace()
{
    while (pPosition < pLength && IsWhiteSpace(pText[pPosition]))
        ++pPosition;
}

bool TextLoader::pTestForNewLine()
{
    return pPosition < pLength && (pText[pPosition] == '\n' || pText[pPosition] == '\r');
}

bool TextLoader::pTestForString(std::string_view aText)
{
    return pText.substr(pPosition).starts_with(aText);
}

bool TextLoader::pTestForStringWithinLine(std::string_view aText)
{
    std::size_t end = pText.find_first_of("\r\n", pPosition);
    if (end == std::string_view::npos)
        end = pLength;
    std::string_view line = pText.substr(pPosition, end - pPosition);
    // The line is cut at a comment, so "_Begin" mentioned in one does not open a set.
    const std::size_t comment = line.find("//");
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    return line.find(aText) != std::string_view::npos;
}

void TextLoader::pReadString(std::string_view aText)
{
    for (char expected : aText)
    {
        if (pPosition >= pLength || pText[pPosition] != expected)
        {
            // The position is unsigned, so subtracting 10 near the start of the text would wrap
            // around; the excerpt is clamped at both ends.
            const std::size_t from = pPosition >= 10 ? pPosition - 10 : 0;
            const std::size_t to = std::min(pLength, pPosition + 10);
            pFail("Did not read " + std::string(aText) + " in the following " +
                  std::string(pText.substr(from, to - from)));
        }
        ++pPosition;
    }
}

// Leaves the position on the first byte of the next line. LF alone and CR LF are accepted; a CR
// without LF is an error.
void TextLoader::pSkipUntilNewLine()
{
    const std::size_t lineBreak = pText.find_first_of("\r\n", pPosition);
    if (lineBreak == std::string_view::npos)
    {
        pPosition = pLength;
        return;
    }
    pPosition = lineBreak;
    if (pText[pPosition] == '\r')
    {
        ++pPosition;
        if (pPosition >= pLength || pText[pPosition] != '\n')
            pFail("No Line Feed (/n) after a Carriage Return (/r)");
    }
    ++pPosition;
}

// A negative aStop means no extra stop character. The character that ends the name is not
// consumed, so the caller still has to read the ":" or "_" itself.
std::string TextLoader::pGetIdentifier(int aStop)
{
    const std::size_t start = pPosition;
    while (pPosition < pLength)
    {
        const char c = pText[pPosition];
        if (IsWhiteSpace(c) || c == ',' || (aStop >= 0 && c == static_cast<char>(aStop)))
            break;
        // A name runs across line breaks, but a CR is only ever part of one.
        if (c == '\r' && (pPosition + 1 >= pLength || pText[pPosition + 1] != '\n'))
            pFail("No Line Feed (/n) after a Carriage Return (/r)");
        ++pPosition;
    }
    // Without this check a line starting with "," would be stored under an empty name.
    if (pPosition == start)
        pFail("Failed to read identifier at character " + std::to_string(pPosition));
    return std::string(pText.substr(start, pPosition - start));
}

std::string_view TextLoader::pRemoveTrailingWhiteSpace(std::string_view aValue)
{
    while (!aValue.empty() && IsWhiteSpace(aValue.back()))
        aValue.remove_suffix(1);
    return aValue;
}

// The order decides the type: "7" would also pass as a float, so INT is tried first, while "7.0"
// becomes FLOAT. "TRUE" matches neither spelling and stays text, as does an empty value.
DicEntry TextLoader::pGetBaseValue(std::string_view aValue)
{
    int integer = 0;
    if (ParseInt(aValue, integer))
        return DicEntry(integer);
    float number = 0.0f;
    if (ParseFloat(aValue, number))
        return DicEntry(number);
    if (aValue == "true" || aValue == "True")
        return DicEntry(true);
    if (aValue == "false" || aValue == "False")
        return DicEntry(false);
    return DicEntry(std::string(aValue));
}

void TextLoader::pParseValue(const Sink& aSink, int aDepth)
{
    // Each nested value is one recursive call, so this limit bounds the stack that a document can
    // use.
    if (aDepth > kMaximumDepth)
        pFail("Values nested deeper than " + std::to_string(kMaximumDepth) + " levels");
    const bool bracket = pPosition < pLength && pText[pPosition] == '[';
    // The "#" must follow the bracket directly: "[#a:1]" is a dictionary, but "[ #a:1]" is a list
    // holding the text "#a:1".
    if (bracket && pPosition + 1 < pLength && pText[pPosition + 1] == '#')
    {
        pReadString("[");
        // Stored before its contents, so a failure part-way leaves what was read.
        auto dictionary = std::make_shared<Dictionary>();
        aSink.Store(DicEntry(dictionary));
        while (true)
        {
            pSkipWhiteSpace();
            pReadString("#");
            const std::string key = pGetIdentifier(':');
            pSkipWhiteSpace();
            pReadString(":");
            pSkipWhiteSpace();
            Sink inner;
            inner.dictionary = dictionary.get();
            inner.name = &key;
            pParseValue(inner, aDepth + 1);
            // Skips spaces and tabs but not line breaks, so a line break after a value makes the
            // check for "]" fail.
            pSkipWhiteSpace();
            if (pPosition < pLength && pText[pPosition] == ',')
            {
                ++pPosition;
                continue;
            }
            break;
        }
        pSkipWhiteSpace();
        pReadString("]");
        // A read document holds millions of small containers; the growth room would be a fifth of it.
        dictionary->ShrinkToFit();
        return;
    }
    if (bracket)
    {
        pReadString("[");
        pSkipWhiteSpace();
        auto list = std::make_shared<DicEntry::List>();
        // "[]" is an empty list. A comma promises another element, so "[1,]" yields two: INT 1 and
        // an empty STRING.
        if (pPosition >= pLength || pText[pPosition] != ']')
        {
            while (true)
            {
                pSkipWhiteSpace();
                Sink inner;
                inner.list = list.get();
                pParseValue(inner, aDepth + 1);
                pSkipWhiteSpace();
                if (pPosition < pLength && pText[pPosition] == ',')
                {
                    ++pPosition;
                    continue;
                }
                break;
            }
            pSkipWhiteSpace();
        }
        pReadString("]");
        list->shrink_to_fit();
        // Unlike a dictionary, a list is stored once complete, so a failure inside it discards the
        // whole list.
        aSink.Store(DicEntry(std::move(list)));
        return;
    }
    // A base value ends at a line break, ",", "]", "//" or the end of the text.
    const std::size_t start = pPosition;
    // There is no quoting: "a,b" at the top level is stored as "a", and the rest of the line is
    // skipped.
    while (pPosition < pLength)
    {
        const char c = pText[pPosition];
        if (c == '\n' || c == '\r' || c == ',' || c == ']' ||
            (c == '/' && pPosition + 1 < pLength && pText[pPosition + 1] == '/'))
            break;
        ++pPosition;
    }
    aSink.Store(pGetBaseValue(pRemoveTrailingWhiteSpace(pText.substr(start, pPosition - start))));
}

std::string TextLoader::SaveText(const Dictionary& aDictionary)
{
    // The dictionary itself names what to save, and the output follows the order of that list.
    const DicEntry* saveList = aDictionary.Find("SaveList");
    if (saveList == nullptr)
        throw SettingsError("TextLoader::saveText, no save list was given or found");
    std::vector<std::string> names;
    for (const DicEntry& name : *saveList->l())
        names.push_back(name.s());
    return SaveText(aDictionary, names);
}

std::string TextLoader::SaveText(const Dictionary& aDictionary, const std::vector<std::string>& aSaveList)
{
    // A save that threw part-way leaves its text here, so the buffer is emptied before use.
    pOutput.clear();
    for (const std::string& name : aSaveList)
    {
        // An unknown name costs only its own line; the other properties are still written.
        if (const DicEntry* entry = aDictionary.Find(name))
            pSaveMainProp(name, *entry);
        else
            platform::Log::Error("[TextLoader] TextLoader::saveText, property " + name +
                                 " was not found in given dictionary! Saving of this property is skipped.");
    }
    std::string text = std::move(pOutput);
    // A moved-from string is valid but its content is unspecified, so it is cleared explicitly.
    pOutput.clear();
    return text;
}

// Writes one line per property, so INT 12 under Speed becomes "Speed 12" followed by CR LF, which
// the reader accepts.
void TextLoader::pSaveMainProp(const std::string& aName, const DicEntry& anEntry)
{
    pOutput += aName;
    pOutput += ' ';
    pSaveProp(anEntry, 0);
    pOutput += "\r\n";
}

void TextLoader::pSaveProp(const DicEntry& anEntry, int aDepth)
{
    // A dictionary that contains itself would never end.
    if (aDepth > kMaximumDepth)
        throw SettingsError("Values nested deeper than " + std::to_string(kMaximumDepth) + " levels");
    if (anEntry.type == DicEntry::EntryType::DICT)
        pSaveDict(*anEntry.d(), aDepth);
    else if (anEntry.type == DicEntry::EntryType::LIST)
        pSaveList(*anEntry.l(), aDepth);
    else
        pSaveBaseProp(anEntry);
}

// No type is written; on reading, pGetBaseValue works it out again from the form of the text, so
// the forms here must match what it recognises.
void TextLoader::pSaveBaseProp(const DicEntry& anEntry)
{
    switch (anEntry.type)
    {
    case DicEntry::EntryType::BOOL:
        pOutput += anEntry.b() ? "true" : "false";
        return;
    case DicEntry::EntryType::INT:
        pOutput += std::to_string(anEntry.i());
        return;
    case DicEntry::EntryType::FLOAT:
        pOutput += FormatFloat(anEntry.f());
        return;
    case DicEntry::EntryType::STRING:
        pOutput += anEntry.s();
        return;
    default:
        throw SettingsError("TextLoader::saveText, unknown entry type");
    }
}

void TextLoader::pSaveDict(const Dictionary& aDictionary, int aDepth)
{
    // The reader takes "[]" as a list, which leaves no text form for an empty dictionary.
    if (aDictionary.Empty())
        throw SettingsError("Attempted to write an empty dictionary, this is currently not possible.");
    pOutput += '[';
    bool first = true;
    for (const auto& [key, value] : aDictionary)
    {
        if (!first)
            pOutput += ',';
        first = false;
        pOutput += '#';
        pOutput += key;
        pOutput += ':';
        // Entries a = 1 and b = true come out as "[#a:1,#b:true]", with no spaces between the
        // parts.
        pSaveProp(value, aDepth + 1);
    }
    pOutput += ']';
}

// An empty list is allowed here, unlike an empty dictionary, and its "[]" reads back as a list.
void TextLoader::pSaveList(const DicEntry::List& aList, int aDepth)
{
    pOutput += '[';
    for (std::size_t i = 0; i < aList.size(); ++i)
    {
        if (i > 0)
            pOutput += ',';
        pSaveProp(aList[i], aDepth + 1);
    }
    pOutput += ']';
}
