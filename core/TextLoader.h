#pragma once

#include "core/DicEntry.h"
#include "platform/core/Limits.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Reader and writer of the settings text format: named, typed values (booleans, integers, floats,
// strings, lists, dictionaries), grouped at the top level into named sets ("Name_Begin" ... "Name_End").
// The format has no quoting and no escapes. The reader keeps its state in static fields, so one document
// is read or written at a time, on the main thread.
class TextLoader
{
public:
    // Always raises: the loader is a set of static operations.
    TextLoader();

    // Parses the whole text and adds its entries to aDictionary, replacing entries of the same name.
    // A syntax error raises SettingsSyntaxError; entries read before it stay in aDictionary.
    static void LoadText(std::string_view aText, Dictionary& aDictionary);
    // The text of the entries named by the dictionary's own "SaveList" (a LIST of STRINGs).
    static std::string SaveText(const Dictionary& aDictionary);
    // The text of the entries named in aSaveList, in that order: "name value" and CR LF per entry.
    static std::string SaveText(const Dictionary& aDictionary, const std::vector<std::string>& aSaveList);

    // Deeper nesting than this is refused, so a hostile text cannot exhaust the stack.
    static constexpr int kMaximumDepth = platform::limits::kMaxSettingsDepth;

private:
    struct Sink;

    static void pParseLine();
    static void pSkipWhiteSpace();
    static bool pTestForNewLine();
    static bool pTestForString(std::string_view aText);
    static bool pTestForStringWithinLine(std::string_view aText);
    static void pReadString(std::string_view aText);
    static void pSkipUntilNewLine();
    static std::string pGetIdentifier(int aStop = -1);
    static DicEntry pGetBaseValue(std::string_view aValue);
    static std::string_view pRemoveTrailingWhiteSpace(std::string_view aValue);
    static void pParseValue(const Sink& aSink, int aDepth);
    static void pReadEntry(Dictionary& aDictionary);
    [[noreturn]] static void pFail(const std::string& aMessage);

    static void pSaveMainProp(const std::string& aName, const DicEntry& anEntry);
    static void pSaveProp(const DicEntry& anEntry, int aDepth);
    static void pSaveBaseProp(const DicEntry& anEntry);
    static void pSaveDict(const Dictionary& aDictionary, int aDepth);
    static void pSaveList(const DicEntry::List& aList, int aDepth);

    // Reader state.
    static Dictionary* pDictionary;
    static std::shared_ptr<Dictionary> pSetDictionary;
    static std::string pSetName;
    static std::string_view pText;
    static std::size_t pPosition;
    static std::size_t pLength;
    // Writer state.
    static std::string pOutput;
};
