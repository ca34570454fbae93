/*
 * Tests reading and writing of property lists, both as plain value trees and as engine containers,
 * in XML and binary form. One sheet fixture serves as the common reference: it is loaded from XML,
 * rewritten as binary, read again and put through the same set of checks. Other tests feed
 * damaged, missing and too deeply nested input and expect no result plus a log line. The fixture
 * class points the shared FileUtils at the fixture directory for reading and at a temporary
 * directory for writing, so it must be set up before a file is opened.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/containers/Array.h"
#include "engine/containers/Data.h"
#include "engine/containers/Dictionary.h"
#include "engine/containers/Number.h"
#include "engine/containers/PlistValue.h"
#include "engine/containers/String.h"
#include "engine/files/FileUtils.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace engine;

namespace {

// The trailing slash matters, because file names are appended directly.
const std::string kFixtures = std::string(CORVEL_TEST_DIR) + "/tests/fixtures/";

class PlistTest : public ::testing::Test {
protected:
    // FileUtils is one shared instance, so paths left by an earlier test are replaced here. With
    // the search paths emptied, a relative name such as "sheet.plist" resolves against the package
    // root, while written files go to the temporary directory.
    void SetUp() override {
        m_temp = corvel_test::makeTempDir("plist");
        FileUtils::getInstance().setPackageRoot(kFixtures);
        FileUtils::getInstance().setSearchPaths({});
        FileUtils::getInstance().setWritablePath(m_temp);
    }
    void TearDown() override { std::filesystem::remove_all(m_temp); }

    // Every check of the sheet fixture, for whichever form it was read from.
    static void expectSheet(Dictionary* sheet) {
        // A failed ASSERT returns from this helper only and not from the calling test. It still
        // guards the lines below from using a null pointer.
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->allKeys(), (std::vector<std::string>{"frames", "metadata", "order", "blob", "unicode"}));

        Dictionary* frames = sheet->dictionaryForKey("frames");
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames->allKeys(), (std::vector<std::string>{"hero_01.png", "hero_02.png"}));
        Dictionary* hero = frames->dictionaryForKey("hero_01.png");
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->rectForKey("frame"), Rect(2, 4, 64, 32));
        EXPECT_EQ(hero->pointForKey("offset"), Point(-1.5f, 0));
        EXPECT_EQ(hero->sizeForKey("sourceSize"), Size(66, 34));
        EXPECT_TRUE(hero->boolForKey("rotated"));
        // boolForKey would also accept the number 1, so the kind is checked to prove that the
        // boolean type survived loading.
        EXPECT_EQ(hero->objectForKey<Number>("rotated")->getKind(), Number::Kind::Bool);
        // The fallback is the opposite of the expected value, so a missing or unreadable member
        // fails the check and cannot pass as false.
        EXPECT_FALSE(frames->dictionaryForKey("hero_02.png")->boolForKey("rotated", true));

        Dictionary* meta = sheet->dictionaryForKey("metadata");
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->intForKey("format"), 2);
        EXPECT_EQ(meta->objectForKey<Number>("format")->getKind(), Number::Kind::Integer);
        EXPECT_EQ(meta->intForKey("offsetBelowZero"), -7);
        EXPECT_FLOAT_EQ(meta->floatForKey("scale"), 0.5f);
        EXPECT_EQ(meta->objectForKey<Number>("scale")->getKind(), Number::Kind::Real);
        EXPECT_FLOAT_EQ(meta->floatForKey("speedAsText"), 12.25f);
        EXPECT_EQ(meta->valueForKey("realTextureFileName"), "hero.png");

        Array* order = sheet->arrayForKey("order");
        ASSERT_NE(order, nullptr);
        ASSERT_EQ(order->count(), 4u);
        EXPECT_EQ(order->objectAtIndex<String>(0)->getString(), "hero_02.png");
        EXPECT_EQ(order->objectAtIndex<Number>(1)->intValue(), 42);
        EXPECT_DOUBLE_EQ(order->objectAtIndex<Array>(2)->objectAtIndex<Number>(0)->doubleValue(), 1000.0);
        EXPECT_EQ(order->objectAtIndex<Dictionary>(3)->count(), 0u);

        Data* blob = sheet->dataForKey("blob");
        ASSERT_NE(blob, nullptr);
        // The zero bytes at the start and in the middle would cut the data short if it were
        // handled as a C string.
        EXPECT_EQ(blob->getBytes(), (Bytes{0, 1, 2, 3, 0, 0xff}));
        EXPECT_EQ(sheet->valueForKey("unicode"), "资源 ü");
    }

    std::string m_temp;
    corvel_test::LogCapture m_log;
};

}  // namespace

TEST_F(PlistTest, LoadsNestedXmlFixture) {
    AutoreleasePool pool;
    expectSheet(Dictionary::createWithContentsOfFile("sheet.plist"));  // relative: package root
    expectSheet(Dictionary::createWithContentsOfFile(kFixtures + "sheet.plist"));
    // A successful load must be silent; the failure tests rely on a log line meaning that
    // something went wrong.
    EXPECT_TRUE(m_log.lines.empty());
}

// The binary file is produced during the test from the XML fixture, so no binary fixture has to be
// kept in step with it. The result is loaded both from disk and from memory.
TEST_F(PlistTest, LoadsBinaryFormWrittenByLibplist) {
    AutoreleasePool pool;
    auto tree = loadPlistFile("sheet.plist");
    ASSERT_TRUE(tree.has_value());
    std::string binary = writePlist(*tree, PlistFormat::Binary);
    // Makes sure there is content after the eight-byte signature before that is compared.
    ASSERT_GT(binary.size(), 8u);
    ASSERT_EQ(binary.compare(0, 8, "bplist00"), 0);

    ASSERT_TRUE(FileUtils::getInstance().writeToFile("sheet.bplist", binary));
    expectSheet(Dictionary::createWithContentsOfFile(m_temp + "sheet.bplist"));
    expectSheet(Dictionary::createWithContentsOfMemory(binary.data(), binary.size()));

    auto back = parsePlist(binary.data(), binary.size());
    ASSERT_TRUE(back.has_value());
    // Compares the whole tree, including value types and member order, where expectSheet looks
    // only at chosen members.
    EXPECT_EQ(*back, *tree);
}

// Covers a missing file, damaged content, an array where a dictionary is needed, and an empty
// name. Each must give null and leave a log line.
TEST_F(PlistTest, MalformedOrMissingFilesFailWithALogLine) {
    AutoreleasePool pool;
    const char* files[] = {"missing.plist", "truncated.plist", "garbage.plist", "wrong-structure.plist",
                           "array-root.plist", ""};
    for (const char* file : files) {
        // Cleared for each file, so a line left by the previous failure cannot satisfy the check
        // for this one.
        m_log.lines.clear();
        EXPECT_EQ(Dictionary::createWithContentsOfFile(file), nullptr) << file;
        EXPECT_FALSE(m_log.lines.empty()) << file;
    }
    // The array file is fine as an array, and only as an array.
    Array* array = Array::createWithContentsOfFile("array-root.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(Array::createWithContentsOfFile("sheet.plist"), nullptr);

    // Truncated and corrupted binary data.
    auto tree = loadPlistFile("sheet.plist");
    ASSERT_TRUE(tree.has_value());
    std::string binary = writePlist(*tree, PlistFormat::Binary);
    // The cuts leave only the signature, half the data, and all but the last byte. The last is the
    // subtle one: a binary property list is read from a fixed-size trailer at its end, so losing
    // one byte shifts every field in it.
    for (size_t cut : {size_t(8), binary.size() / 2, binary.size() - 1}) {
        EXPECT_EQ(Dictionary::createWithContentsOfMemory(binary.data(), cut), nullptr) << cut;
    }
    std::string corrupt = binary;
    // Starts behind the eight-byte signature, so the data is still recognised as binary and the
    // damage reaches the binary reader. Every seventh byte from there becomes 0xff, which spoils
    // sizes and offsets as well as values.
    for (size_t i = 8; i < corrupt.size(); i += 7) corrupt[i] = static_cast<char>(0xff);
    // May or may not parse, but must not crash or read out of bounds.
    (void)parsePlist(corrupt.data(), corrupt.size());
    EXPECT_EQ(Dictionary::createWithContentsOfMemory(nullptr, 0), nullptr);
}

// Opens and closes 266 arrays, ten more than the limit. The text is otherwise well formed, so only
// the depth can be the reason for refusing it.
TEST_F(PlistTest, RefusesTooDeepNesting) {
    std::string deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < kPlistMaxDepth + 10; ++i) deep += "<array>";
    for (int i = 0; i < kPlistMaxDepth + 10; ++i) deep += "</array>";
    deep += "</plist>";
    m_log.lines.clear();
    EXPECT_FALSE(parsePlist(deep.data(), deep.size()).has_value());
    EXPECT_FALSE(m_log.lines.empty());
}

// Writes one member of each kind and reads the file back. The text needs XML escaping, the large
// integer does not fit in 32 bits, and the data begins with a zero byte.
TEST_F(PlistTest, DictionaryWritesBackToXml) {
    AutoreleasePool pool;
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("hello <&> world"), "text");
    d->setObject(Number::create(-123456789012LL), "big");
    d->setObject(Number::createWithDouble(0.1), "real");
    d->setObject(Number::createWithBool(false), "flag");
    d->setObject(Data::create("\0\1\2", 3), "bytes");
    Dictionary* inner = Dictionary::create();
    inner->setObject(String::create("v"), intptr_t(5));  // integer key: written as "5"
    d->setObject(inner, "inner");
    Array* list = Array::create();
    list->addObject(Number::create(1));
    list->addObject(String::create("two"));
    d->setObject(list, "list");

    ASSERT_TRUE(d->writeToFile("out.plist"));
    std::string xml = FileUtils::getInstance().getStringFromFile(m_temp + "out.plist");
    EXPECT_NE(xml.find("<?xml"), std::string::npos);
    EXPECT_NE(xml.find("&lt;&amp;&gt;"), std::string::npos);

    Dictionary* back = Dictionary::createWithContentsOfFile(m_temp + "out.plist");
    ASSERT_NE(back, nullptr);
    // Compared as value trees, because the containers hold different objects after loading.
    // Equality here also needs 0.1 to come back as the same double, and the boolean and integer to
    // keep their types.
    EXPECT_EQ(back->toPlistValue(), d->toPlistValue());
    EXPECT_EQ(back->objectForKey<Number>("big")->int64Value(), -123456789012LL);
    // The integer key 5 has become the text key "5", since property lists only have text keys. A
    // lookup by integer would no longer be the matching one after a round trip.
    EXPECT_EQ(back->dictionaryForKey("inner")->stringForKey("5"), "v");

    // Negative integers survive the binary form as well.
    std::string binary = writePlist(d->toPlistValue(), PlistFormat::Binary);
    Dictionary* fromBinary = Dictionary::createWithContentsOfMemory(binary.data(), binary.size());
    ASSERT_NE(fromBinary, nullptr);
    EXPECT_EQ(fromBinary->objectForKey<Number>("big")->int64Value(), -123456789012LL);
}

// Reads the tree directly, without engine containers, so no autorelease pool is needed.
TEST_F(PlistTest, ValueTreeReaders) {
    auto tree = loadPlistFile("sheet.plist");
    ASSERT_TRUE(tree.has_value());
    const PlistValue* frame = tree->get("frames") ? tree->get("frames")->get("hero_01.png") : nullptr;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get("frame")->asRect(), Rect(2, 4, 64, 32));
    EXPECT_TRUE(frame->get("rotated")->asBool());
    EXPECT_EQ(tree->get("metadata")->get("speedAsText")->asDouble(), 12.25);
    EXPECT_EQ(tree->get("order")->at(1)->asInt(), 42);
    // An index past the end, an absent key and a key lookup on an array all give null, so callers
    // can test one pointer instead of checking the type first.
    EXPECT_EQ(tree->get("order")->at(9), nullptr);
    EXPECT_EQ(tree->get("nope"), nullptr);
    EXPECT_EQ(tree->get("order")->get("x"), nullptr);

    PlistValue built;
    // The first set turns the null value into a dictionary. Each call returns the dictionary and
    // not the new member, which is what lets the calls chain. The second "a" replaces the first,
    // so two members remain.
    built.set("a", 1).set("b", "x").set("a", 2.5);
    EXPECT_EQ(built.size(), 2u);
    EXPECT_EQ(built.get("a")->asDouble(), 2.5);
    PlistValue date(PlistValue::Date{1700000000.5});
    PlistValue root;
    root.set("when", date);
    auto back = parsePlist(writePlist(root).data(), writePlist(root).size());
    ASSERT_TRUE(back.has_value());
    ASSERT_NE(back->get("when")->datePtr(), nullptr);
    // XML dates carry whole seconds, so the half second may be lost; the tolerance of one second
    // allows for that.
    EXPECT_NEAR(back->get("when")->datePtr()->seconds, 1700000000.5, 1.0);
    // A null has no property-list form, so the result is empty text.
    EXPECT_EQ(writePlist(PlistValue()), "");
}

// Sheets are read off the rendering thread: value trees must load in
// parallel.
TEST_F(PlistTest, ValueTreesLoadOnSeveralThreads) {
    // The reference tree and the binary text are built before the threads start and only read by
    // them. Both outlive the workers because the test joins them before it returns.
    auto reference = loadPlistFile("sheet.plist");
    ASSERT_TRUE(reference.has_value());
    std::string binary = writePlist(*reference, PlistFormat::Binary);
    // Workers only count differences in this atomic, and the single check runs on the test's
    // thread after the join.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                // Neighbouring threads begin with different forms and each alternates on every
                // pass, so XML and binary parsing overlap. At i = 0, thread 0 parses the binary
                // text while thread 1 loads the XML file.
                auto v = (t + i) % 2 ? loadPlistFile("sheet.plist") : parsePlist(binary.data(), binary.size());
                if (!v || *v != *reference) ++mismatches;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}
