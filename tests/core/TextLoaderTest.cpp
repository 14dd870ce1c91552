/*
 * Checks the settings text format in both directions, together with the DicEntry values and the
 * ordered Dictionary that hold the result. The reading tests load a text into a dictionary and
 * compare a description that names each type, so a right value of the wrong type fails too. The
 * writing tests go back through SaveText, which takes its keys from an argument or from the
 * document's own SaveList. Errors are compared by their exact texts, and the entries read before
 * an error are expected to stay in the dictionary.
 */
#include "core/TextLoader.h"

#include "core/GameErrors.h"
#include "platform/core/Log.h"
#include "tests/core/SettingsDescribe.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Starts from an empty dictionary, so the description shows this text alone, for example "A=INT 7"
// for "A 007".
std::string Read(const std::string& aText)
{
    Dictionary dictionary;
    TextLoader::LoadText(aText, dictionary);
    return Describe(dictionary);
}

// The keys come in the dictionary's own order, so comparing the result checks the order as well as
// the names.
std::vector<std::string> KeysOf(const Dictionary& aDictionary)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : aDictionary)
        keys.push_back(key);
    return keys;
}
} // namespace

TEST(TextLoaderTest, ReadsEachLineByTheFormatsRules)
{
    // The rows about sets show three edges: a name ending in _Begin is an ordinary key inside a
    // set, a set without its _End lasts until the text ends, and a second set of the same name
    // replaces the first without merging. A last name without a value, as in "A 1\nB", is dropped.
    struct Case
    {
        const char* text;
        const char* reading;
    };
    // The number rows sit at the limits of the types. 2147483648 is one above the largest 32-bit
    // int and becomes a FLOAT, 1e39 is beyond the float range of about 3.4e38 and stays text, and
    // 1e-50 is too small for a float and becomes 0. "1.0.2" is no number at all, so a version
    // stays a string.
    const Case cases[] = {
        // Types follow from the text alone.
        {"A 007", "A=INT 7"},
        {"A -12\nB +3\nC -0.5", "A=INT -12; B=INT 3; C=FLOAT -0.5"},
        {"A 5.\nB 1e3\nC .5", "A=FLOAT 5; B=FLOAT 1000; C=FLOAT 0.5"},
        {"A 2147483648", "A=FLOAT 2.14748e+09"}, // too large for an INT
        {"A 1e39", "A=STRING \"1e39\""},         // too large for a FLOAT
        {"A 1e-50", "A=FLOAT 0"},
        {"A True\nB false\nC False\nD TRUE", "A=BOOL true; B=BOOL false; C=BOOL false; D=STRING \"TRUE\""},
        {"V 1.0.2\nW 1.02", "V=STRING \"1.0.2\"; W=FLOAT 1.02"},
        {"A hello world \t", "A=STRING \"hello world\""},
        {"A \nB 1", "A=STRING \"\"; B=INT 1"},
        // Lists and dictionaries.
        {"L []\nM [ ]", "L=LIST []; M=LIST []"},
        {"L [a, b ,c]", "L=LIST [STRING \"a\", STRING \"b\", STRING \"c\"]"},
        {"L [[1, 2], [#k:v]]", "L=LIST [LIST [INT 1, INT 2], DICT {k: STRING \"v\"}]"},
        {"D [#a : 1 , #b:[] ]", "D=DICT {a: INT 1, b: LIST []}"},
        {"D [#b:1, #a:2, #b:3]", "D=DICT {b: INT 3, a: INT 2}"},
        // What follows a value on its line is ignored.
        {"A 1 // comment\nB x//y\nC 1, 2", "A=INT 1; B=STRING \"x\"; C=INT 1"},
        {"  // a comment\n\n\t\nA 1\r\nB 2\r\n", "A=INT 1; B=INT 2"},
        {"A 1 // X_Begin", "A=INT 1"},
        // Sets, which do not nest.
        {"S_Begin // note\n    X 1\nS_End trailing\nY 2", "S=DICT {X: INT 1}; Y=INT 2"},
        {"S_Begin\n T_Begin 1\nS_End", "S=DICT {T_Begin: INT 1}"},
        {"S_Begin\n X 1\n", "S=DICT {X: INT 1}"},
        // Later entries replace earlier ones of the same name, keeping their place.
        {"A 1\nB 2\nA x", "A=STRING \"x\"; B=INT 2"},
        {"S_Begin\nX 1\nS_End\nS_Begin\nY 2\nS_End", "S=DICT {Y: INT 2}"},
        // The end of a text without a final line break.
        {"A 1\n   ", "A=INT 1"},
        {"A 1\nB", "A=INT 1"},
        // An identifier runs up to whitespace or ",", across a line break.
        {"A\nB 1", "A\nB=INT 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text), c.reading) << "document: " << c.text;
}

TEST(TextLoaderTest, WorkedExampleReadsAndSavesItsOwnSaveList)
{
    const std::string document = "// Global options\n"
                                 "Music true\n"
                                 "MusicVolume 0.8\n"
                                 "TargetFrameRate 60\n"
                                 "VersionNumber 1.0.2\n"
                                 "SaveList [Music, MusicVolume]\n"
                                 "Misc_Begin\n"
                                 "    MusicPauseVolume 0.2 // quieter\n"
                                 "    Colors [#Sky:[0, 128, 255], #Fog:Grey]\n"
                                 "Misc_End\n";
    Dictionary dictionary;
    TextLoader::LoadText(document, dictionary);
    EXPECT_EQ(
        Describe(dictionary),
        "Music=BOOL true; MusicVolume=FLOAT 0.8; TargetFrameRate=INT 60; VersionNumber=STRING \"1.0.2\"; "
        "SaveList=LIST [STRING \"Music\", STRING \"MusicVolume\"]; "
        "Misc=DICT {MusicPauseVolume: FLOAT 0.2, Colors: DICT {Sky: LIST [INT 0, INT 128, INT 255], Fog: "
        "STRING \"Grey\"}}");
    // Without a list argument the document's SaveList decides, so two of the six entries are
    // written, in the list's order.
    EXPECT_EQ(TextLoader::SaveText(dictionary), "Music true\r\nMusicVolume 0.8\r\n");

    // Reading the same text again into the same dictionary changes nothing.
    TextLoader::LoadText(document, dictionary);
    // Replacing a value leaves its key in place, so the second reading neither adds a key nor
    // moves one.
    EXPECT_EQ(KeysOf(dictionary), (std::vector<std::string>{"Music", "MusicVolume", "TargetFrameRate",
                                                            "VersionNumber", "SaveList", "Misc"}));
}

TEST(TextLoaderTest, SyntaxErrorsCarryTheirTextsAndWhereTheReaderStopped)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    // Two rows can be followed by counting. "S_Begin" and its line break fill characters 0 to 7,
    // so the comma stands at 8. In the row with the long name the cursor has passed the blank and
    // stands before the digits, so the message shows nine letters and the blank, then the first
    // ten digits.
    const Case cases[] = {
        {"A 1\rB 2", "No Line Feed (/n) after a Carriage Return (/r)"},
        {"A 1\r", "No Line Feed (/n) after a Carriage Return (/r)"},
        {"// note\rmore\n", "No Line Feed (/n) after a Carriage Return (/r)"},
        // Inside a name, where the reader does not look for line breaks.
        {"Na\rme 1\n", "No Line Feed (/n) after a Carriage Return (/r)"},
        {"D [#k\rey:1]\n", "No Line Feed (/n) after a Carriage Return (/r)"},
        {"S_Begin\nIn\rner 1\nS_End\n", "No Line Feed (/n) after a Carriage Return (/r)"},
        {",x 1", "Failed to read identifier at character 0"},
        {"S_Begin\n, 1\nS_End", "Failed to read identifier at character 8"},
        {"_Begin", "Failed to read identifier at character 0"},
        {"A_B_Begin", "Did not read _Begin in the following A_B_Begin"},
        {"Name a_Begin", "Did not read _Begin in the following Name a_Begin"},
        {"D [#]", "Did not read : in the following D [#]"},
        {"D [#k 1]", "Did not read : in the following D [#k 1]"},
        {"D [#k:1, k:2]", "Did not read # in the following D [#k:1, k:2]"},
        {"D [#k:1", "Did not read ] in the following D [#k:1"},
        {"L [1, 2", "Did not read ] in the following L [1, 2"},
        // The context is ten characters either side of the cursor.
        {"D [#aaaaaaaaaaaa 1234567890123]", "Did not read : in the following aaaaaaaaa 1234567890"},
        {"L " + std::string(200, '['), "Values nested deeper than 64 levels"},
    };
    for (const Case& c : cases)
    {
        // A new dictionary for each row, since a failed reading leaves the entries it had already
        // stored.
        Dictionary dictionary;
        try
        {
            TextLoader::LoadText(c.text, dictionary);
            ADD_FAILURE() << "no error for: " << c.text;
        }
        catch (const SettingsSyntaxError& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message) << "document: " << c.text;
            // The position may equal the length, because a text can end where the reader still
            // expects something.
            EXPECT_LE(e.position, c.text.size());
        }
    }
}

TEST(TextLoaderTest, EntriesReadBeforeAnErrorStay)
{
    Dictionary dictionary;
    // An entry from before the call shows that loading adds to a dictionary and does not empty it
    // first.
    dictionary.Set("Kept", DicEntry(1));
    // The reader fails after "#b", which has no colon. The pair "a" is already stored by then, "b"
    // is not, and the line with "C" is never reached.
    EXPECT_THROW(TextLoader::LoadText("A 1\nD [#a:1, #b\nC 2", dictionary), SettingsSyntaxError);
    // A dictionary is stored before its contents are read.
    EXPECT_EQ(Describe(dictionary), "Kept=INT 1; A=INT 1; D=DICT {a: INT 1}");
}

TEST(TextLoaderTest, WritesEachTypeOnOneLine)
{
    struct Case
    {
        DicEntry value;
        const char* text;
    };
    // Holds a number, an empty list and a text, so the writer has to handle nesting and mixed
    // types in one list.
    auto list = DicEntry::NewList();
    list.l()->emplace_back(1);
    list.l()->push_back(DicEntry::NewList());
    list.l()->emplace_back("x y");
    auto dictionary = DicEntry::NewDictionary();
    // "b" is set before "a" on purpose: the expected text keeps the order of insertion and is not
    // sorted.
    dictionary.d()->Set("b", DicEntry(false));
    dictionary.d()->Set("a", list);
    // Floats are written with up to seven significant digits: 3.14159265 becomes 3.141593, and
    // 12345678 has eight digits and turns to 1.234568e+07. A whole number gets ".0", because "1"
    // alone would read back as an INT.
    const Case cases[] = {
        {DicEntry(true), "true"},
        {DicEntry(-5), "-5"},
        {DicEntry(1.0f), "1.0"},
        {DicEntry(-0.25f), "-0.25"},
        {DicEntry(0.1f), "0.1"},
        {DicEntry(3.14159265f), "3.141593"},
        {DicEntry(1234567.0f), "1234567.0"},
        {DicEntry(12345678.0f), "1.234568e+07"},
        {DicEntry(0.00001f), "1e-05"},
        {DicEntry("free text"), "free text"},
        {DicEntry::NewList(), "[]"},
        {list, "[1,[],x y]"},
        {dictionary, "[#b:false,#a:[1,[],x y]]"},
    };
    for (const Case& c : cases)
    {
        Dictionary document;
        document.Set("K", c.value);
        EXPECT_EQ(TextLoader::SaveText(document, {"K"}), std::string("K ") + c.text + "\r\n");
    }
}

TEST(TextLoaderTest, WrittenTextReadsBackTheSameValues)
{
    // The set S comes back as a dictionary in brackets on one line, which is the same value in the
    // other notation. The descriptions can therefore be equal although the texts are not.
    const std::string document = "A true\nB -7\nC 0.8\nD 2.0\nE 1e-05\nF word\nG []\n"
                                 "H [[1.5, x], [#k:[#n:3]]]\nS_Begin\n X [#y:1]\nS_End\n";
    Dictionary first;
    TextLoader::LoadText(document, first);
    std::vector<std::string> keys = KeysOf(first);
    // The document has no SaveList, so its keys are passed explicitly.
    const std::string written = TextLoader::SaveText(first, keys);
    Dictionary second;
    TextLoader::LoadText(written, second);
    EXPECT_EQ(Describe(second), Describe(first));
    // Saving what was read back gives the same text again.
    EXPECT_EQ(TextLoader::SaveText(second, keys), written);
    // 2.0 is the value most easily lost, as without its ".0" it would return as an INT.
    EXPECT_EQ(second.At("D").type, DicEntry::EntryType::FLOAT);
}

TEST(TextLoaderTest, TextWithReservedCharactersDoesNotReadBackUnchanged)
{
    // The values fail in different ways. "a,b" ends at the comma, "a//b" at the comment, "12" and
    // "true" return as an INT and a BOOL, and "trailing " loses its blank.
    for (const char* value : {"a,b", "a]b", "a//b", "a\nb", "12", "true", "trailing "})
    {
        Dictionary document;
        document.Set("K", DicEntry(value));
        Dictionary readBack;
        try
        {
            TextLoader::LoadText(TextLoader::SaveText(document, {"K"}), readBack);
        }
        catch (const SettingsSyntaxError&)
        {
            // A written text that cannot be read at all also counts as not coming back unchanged.
            continue;
        }
        const DicEntry* entry = readBack.Find("K");
        // The type is compared before s() is called, because s() throws for an entry of another
        // type.
        const bool same =
            entry != nullptr && entry->type == DicEntry::EntryType::STRING && entry->s() == value;
        EXPECT_FALSE(same) << value;
    }
}

TEST(TextLoaderTest, WriterFailuresAndSkips)
{
    Dictionary document;
    // An empty list can be written as "[]", but the reader takes that text for a LIST, so an empty
    // dictionary has no form of its own.
    document.Set("Empty", DicEntry::NewDictionary());
    document.Set("A", DicEntry(1));
    try
    {
        TextLoader::SaveText(document, {"Empty"});
        ADD_FAILURE() << "an empty dictionary was written";
    }
    catch (const SettingsError& e)
    {
        EXPECT_STREQ(e.what(), "Attempted to write an empty dictionary, this is currently not possible.");
    }
    try
    {
        // Neither an argument nor a SaveList entry names the keys, which is an error and not an
        // empty text.
        TextLoader::SaveText(document);
        ADD_FAILURE() << "saved without a save list";
    }
    catch (const SettingsError& e)
    {
        EXPECT_STREQ(e.what(), "TextLoader::saveText, no save list was given or found");
    }
    try
    {
        TextLoader loader;
        ADD_FAILURE() << "an instance was made";
    }
    catch (const GameError& e)
    {
        EXPECT_STREQ(e.what(),
                     "There's no need to create an instance of this class. Use TextLoader.loadText instead.");
    }

    // The sink is held here too, so its lines can still be read after it has been removed from the
    // log.
    auto log = std::make_shared<platform::CaptureLogSink>();
    platform::Log::AddSink(log);
    // A missing key is logged and skipped without an exception, and the keys after it are still
    // written.
    EXPECT_EQ(TextLoader::SaveText(document, {"Missing", "A"}), "A 1\r\n");
    platform::Log::RemoveSink(log);
    EXPECT_EQ(log->CountAtLevel(platform::LogLevel::Error), 1);
    EXPECT_TRUE(
        log->Contains("TextLoader::saveText, property Missing was not found in given dictionary! Saving "
                      "of this property is skipped."));
}

TEST(DicEntryTest, AccessorsCheckTheTypeAndNeverConvert)
{
    // The order of the entries, of the messages and of the switch cases below must agree, because
    // one index stands for the same type in all three.
    const DicEntry entries[] = {
        DicEntry(true),     DicEntry(1), DicEntry(1.0f), DicEntry("1"), DicEntry::NewDictionary(),
        DicEntry::NewList()};
    const char* messages[] = {"Got uninitialized boolean",    "Got uninitialized int",
                              "Got uninitialized float",      "Got uninitialized string",
                              "Got uninitialized dictionary", "Got uninitialized list"};
    // Tries all 36 pairs of reader and stored type; the six on the diagonal must succeed and the
    // other thirty must throw.
    for (int reader = 0; reader < 6; ++reader)
        for (int kind = 0; kind < 6; ++kind)
        {
            const DicEntry& entry = entries[kind];
            auto read = [&]
            {
                switch (reader)
                {
                case 0:
                    // The cast to void gives the branches one common return type, which the lambda
                    // needs as the accessors return different ones.
                    return void(entry.b());
                case 1:
                    return void(entry.i());
                case 2:
                    return void(entry.f());
                case 3:
                    return void(entry.s());
                case 4:
                    return void(entry.d());
                default:
                    return void(entry.l());
                }
            };
            if (reader == kind)
                EXPECT_NO_THROW(read());
            else
            {
                try
                {
                    read();
                    ADD_FAILURE() << "reader " << reader << " accepted kind " << kind;
                }
                catch (const SettingsError& e)
                {
                    // The message names the type that was asked for, not the one stored: i() on a
                    // boolean says "Got uninitialized int".
                    EXPECT_STREQ(e.what(), messages[reader]);
                }
            }
        }
}

TEST(DicEntryTest, CopiesShareContainersAndRefuseUnknownTypes)
{
    DicEntry original = DicEntry::NewDictionary();
    DicEntry copy(original);
    // Set through the copy and looked up through the original, so both entries must hold the same
    // dictionary.
    copy.d()->Set("k", DicEntry(1));
    EXPECT_TRUE(original.d()->Contains("k"));

    // Writing keeps the type: a STRING entry written through i() still reads as its string.
    DicEntry text("a");
    text.i(5);
    EXPECT_EQ(text.type, DicEntry::EntryType::STRING);
    EXPECT_EQ(text.s(), "a");

    DicEntry broken(1);
    // Forces a type value that the copy constructor does not know, which it must refuse instead of
    // making an entry without a value.
    broken.type = static_cast<DicEntry::EntryType>(0);
    try
    {
        DicEntry again(broken);
        ADD_FAILURE() << "copied an entry of no type";
    }
    catch (const SettingsError& e)
    {
        EXPECT_STREQ(e.what(), "Copy constructor: unknown type");
    }
}

TEST(DicEntryTest, AWriteOfAnotherKindLeavesTheEntrysOwnValue)
{
    // Numbers share one slot and strings and containers another; a stray write must not reach the value.
    DicEntry number(1.5f);
    // Each of these writes is of another kind than the FLOAT, so none may change what f() returns.
    number.i(3);
    number.b(true);
    number.s("text");
    EXPECT_FLOAT_EQ(number.f(), 1.5f);
    DicEntry list = DicEntry::NewList();
    list.l()->push_back(DicEntry(7));
    list.s("text");
    // An empty dictionary is the telling case: if it took the list's place, the entry 7 would be
    // gone.
    list.d(std::make_shared<Dictionary>());
    list.i(4);
    ASSERT_EQ(list.l()->size(), 1u);
    EXPECT_EQ(list.l()->front().i(), 7);

    // Moves carry the value and leave the source empty.
    DicEntry text("a long string beyond the short-string buffer");
    DicEntry moved(std::move(text));
    EXPECT_EQ(moved.s(), "a long string beyond the short-string buffer");
    moved = DicEntry(list);
    // The pointers are equal, so the list was shared through the copy and the move and not
    // duplicated.
    EXPECT_EQ(moved.l(), list.l());
}

TEST(OrderedMapTest, LargeDictionariesFindReplaceAndEraseInOrder)
{
    const auto Key = [](int anIndex)
    {
        std::string key = "k";
        key += std::to_string(anIndex);
        return key;
    };
    Dictionary dictionary;
    for (int i = 0; i < 500; ++i)
        dictionary.Set(Key(i), DicEntry(i));
    // Replaces an existing key, so the size does not grow: 500 entries less the erased "k3" give
    // 499.
    dictionary.Set("k5", DicEntry(-5));
    EXPECT_TRUE(dictionary.Erase("k3"));
    EXPECT_FALSE(dictionary.Erase("k3"));
    ASSERT_EQ(dictionary.Size(), 499u);
    for (int i = 0; i < 500; ++i)
    {
        const DicEntry* entry = dictionary.Find(Key(i));
        if (i == 3)
            EXPECT_EQ(entry, nullptr);
        else
        {
            ASSERT_NE(entry, nullptr) << i;
            EXPECT_EQ(entry->i(), i == 5 ? -5 : i);
        }
    }
    EXPECT_FALSE(dictionary.Contains("k500"));
    // Insertion order, with the replaced key in its old place.
    auto it = dictionary.begin();
    // 3 is left out because it was erased, and 5 stands between 4 and 6 although it was set again
    // last.
    for (int i : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ((it++)->first, Key(i));
    // Shrinking below the indexed size keeps every key reachable.
    for (int i = 10; i < 500; ++i)
        dictionary.Erase(Key(i));
    // Of the 500 keys, 490 went in the loop and "k3" before it, which leaves "k0" to "k9" without
    // "k3".
    EXPECT_EQ(dictionary.Size(), 9u);
    EXPECT_EQ(dictionary.Find("k9")->i(), 9);
    dictionary.Set("late", DicEntry(1));
    EXPECT_TRUE(dictionary.Contains("late"));
}

TEST(TextLoaderTest, DocumentsPastTheSizeLimitAreRefusedBeforeReading)
{
    Dictionary dictionary;
    // The first line has 4 characters, so the total is 4 + maximum - 3, one more than allowed.
    std::string text = "A 1\n" + std::string(TextLoader::kMaximumLength - 3, ' ');
    try
    {
        TextLoader::LoadText(text, dictionary);
        ADD_FAILURE() << "an oversized document was read";
    }
    catch (const SettingsSyntaxError& e)
    {
        EXPECT_NE(std::string(e.what()).find("more than the 16777216 a settings document may have"),
                  std::string::npos)
            << e.what();
    }
    // The entry "A 1" at the very start was not stored, so the length is checked before any
    // reading.
    EXPECT_TRUE(dictionary.Empty());
    // Cuts off one blank, which makes the text exactly as long as the limit; that length is still
    // accepted.
    text.resize(TextLoader::kMaximumLength);
    EXPECT_NO_THROW(TextLoader::LoadText(text, dictionary));
    EXPECT_EQ(dictionary.At("A").i(), 1);
}
