// Data assets, load errors, preferences and random numbers.
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Probe.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "support/WorldFixture.h"

using namespace eng;
namespace fs = std::filesystem;

// Exercises loading, saving and the error paths of data files against a small set of fixture
// assets, plus seeded random ranges. Asset tests read JSON through Resources, Scenes or
// ObjectBuilder and check both the values and the messages left in the log or error list. The
// preference tests share one static store, so each points it at its own temporary path with Open,
// and opens it again to prove that values came back from disk. The twin types repeat the probe
// types' short names in another namespace to test how data tells them apart.
class DataTest : public testing_support::WorldTest {
protected:
    // Asset names such as T/Data and scene names such as Broken are looked up under this folder.
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/engine/core/fixture"; }
};

TEST_F(DataTest, DataAssetLoadsEveryKindOfValueAndRoundTrips) {
    auto d = Resources::LoadAsset<ProbeData>("T/Data");
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->speed, 2.5f);
    EXPECT_EQ(d->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d->mode, ProbeMode::Fast);
    EXPECT_NEAR(d->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(d->curve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(d->loads, 1);
    EXPECT_EQ(Resources::LoadAsset<ProbeData>("T/Data"), d) << "cached";

    std::string file = ::testing::TempDir() + "probe_data.json";
    d->speed = 4;
    ASSERT_TRUE(Resources::SaveAsset(*d, file));
    EXPECT_EQ(d->saves, 1);
    std::vector<std::string> errors;
    // Read as plain JSON first, to see that the enum is stored by its name and not as a number.
    auto j = Resources::ReadJsonFile(file, nullptr);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["mode"], "Fast");
    auto back = std::dynamic_pointer_cast<ProbeData>(Resources::AssetFromJson(*j, file, errors));
    ASSERT_TRUE(back);
    EXPECT_TRUE(errors.empty());
    EXPECT_FLOAT_EQ(back->speed, 4);
    EXPECT_FLOAT_EQ(back->curve.Evaluate(1), 2);
}

TEST_F(DataTest, LoadErrorsNameFileAndJsonPath) {
    LogCapture log;
    // A scene with faults still counts as loaded; the faults go to the log, each exactly once.
    ASSERT_TRUE(Scenes::LoadNow("Broken"));
    std::vector<std::string> expected = {
        "Broken.json: /objects/0/name: expected a string",
        "Broken.json: /objects/0/bogus: unknown key",
        "Broken.json: /objects/0/components/0/type: unknown component type \"Nope\"",
        "Broken.json: /objects/0/components/1/count: expected a number, found a string",
        "Broken.json: /objects/0/components/1/wat: unknown field of Probe",
        "dangling reference \"Missing\"",
    };
    for (auto& e : expected) EXPECT_EQ(log.Count(LogLevel::Error, e), 1) << e;
    EXPECT_EQ(Resources::LoadTemplate("T/Nothing"), nullptr);
    EXPECT_TRUE(log.Contains("no template \"T/Nothing\""));
}

TEST_F(DataTest, PreferencesSurviveCorruptionAndWriteAtomically) {
    std::string dir = ::testing::TempDir() + "prefs_test";
    fs::remove_all(dir);
    std::string file = dir + "/p.json";
    Preferences::Open(file);
    Preferences::SetFloat("_Slider_音乐", 0.25f);
    Preferences::SetInt("n", 3);
    Preferences::SetString("s", "文字");
    // No Save is called before this: the setters write the file themselves, and opening again
    // replaces the values in memory with those on disk.
    Preferences::Open(file);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("_Slider_音乐", 1), 0.25f);
    EXPECT_EQ(Preferences::GetInt("n"), 3);
    EXPECT_EQ(Preferences::GetString("s"), "文字");
    EXPECT_FALSE(fs::exists(file + ".tmp"));

    // One bad entry: the others stay; the bad file is kept.
    {
        // The inner scope closes the stream, so the text is in the file before Open reads it.
        std::ofstream o(file, std::ios::trunc);
        // 4294967301 is 2^32 + 5 and would wrap to 5 in a 32-bit int; -2147483649 is one below the
        // smallest int. 1e300 and -3.5e38 lie outside a float, whose limit is about 3.4e38.
        o << R"({"int": {"n": 5, "bad": "x", "huge": 4294967301, "low": -2147483649},)"
          << R"( "float": {"f": 1.5, "big": 1e300, "small": -3.5e38}})";
    }
    LogCapture log;
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("n"), 5);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("f"), 1.5f);
    EXPECT_FALSE(Preferences::HasKey("bad"));
    EXPECT_FALSE(Preferences::HasKey("huge")) << "an int entry beyond the int range would read back wrapped";
    EXPECT_FALSE(Preferences::HasKey("low"));
    EXPECT_FALSE(Preferences::HasKey("big")) << "a float entry beyond a float's range";
    EXPECT_FALSE(Preferences::HasKey("small"));
    EXPECT_TRUE(fs::exists(file + ".corrupt"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "preferences"), 1);

    // Not JSON at all: defaults and a log line, nothing crashes.
    {
        std::ofstream o(file, std::ios::trunc);
        o << "{{{ not json";
    }
    Preferences::Open(file);
    // The default 42 differs from the 5 read before, so it shows that nothing of the earlier store
    // is left in memory.
    EXPECT_EQ(Preferences::GetInt("n", 42), 42);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is unreadable"), 1);
    Preferences::SetInt("n", 7);  // writing replaces the bad file
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("n"), 7);
    fs::remove_all(dir);
}

TEST_F(DataTest, IntegerFieldsTakeOnlyWholeNumbersThatFit) {
    struct Case {
        const char* value;
        bool ok;
        int read;  // when ok
    };
    // The accepted rows reach both ends of int, and 3.0 and -2e9 show that the value counts, not
    // the spelling. The refused rows include the first number past each end; 18446744073709551615
    // is 2^64 - 1, which a plain cast to int would turn into -1.
    const Case cases[] = {
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483648}, {"3.0", true, 3},
        {"-2e9", true, -2000000000},      {"2147483648", false, 0},           {"-2147483649", false, 0},
        {"1e19", false, 0},               {"-1e300", false, 0},               {"18446744073709551615", false, 0},
        {"2.5", false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        Scene scratch;
        // The number is pasted in as text, so the JSON parser sees its exact spelling and picks
        // the integer or floating type itself.
        Json scene = Json::parse(std::string(R"({"objects": [{"components": [{"type": "Probe", "count": )") +
                                 c.value + "}]}]}");
        ObjectBuilder::BuildScene(scene, "ints.json", scratch, errors);
        // A bad value costs only its own field; the object and its component are still built.
        ASSERT_EQ(scratch.roots().size(), 1u) << c.value;
        auto* probe = scratch.roots()[0]->GetComponent<Probe>();
        ASSERT_NE(probe, nullptr) << c.value;
        if (c.ok) {
            EXPECT_TRUE(errors.empty()) << c.value;
            EXPECT_EQ(probe->count, c.read) << c.value;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.value;
            EXPECT_THAT(errors[0], ::testing::StartsWith("ints.json: /objects/0/components/0/count: expected a whole "
                                                         "number"))
                << c.value;
            EXPECT_EQ(probe->count, 0) << c.value << ": the field keeps its default";
        }
    }
}

TEST_F(DataTest, PreferenceFileThatCannotBeReadIsNeverWrittenOver) {
    // A folder in the file's place stands for a file that exists but cannot be read (root
    // reads any file whatever its permissions).
    std::string dir = ::testing::TempDir() + "prefs_unreadable";
    fs::remove_all(dir);
    std::string file = dir + "/p.json";
    // The folder inside is checked further down, to show that the path was neither replaced nor
    // moved aside.
    fs::create_directories(file + "/inside");
    LogCapture log;
    Preferences::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Warning, "preferences file " + file + " exists but cannot be read"), 1);
    EXPECT_EQ(Preferences::GetInt("n", 42), 42) << "defaults";
    Preferences::SetInt("n", 7);
    Preferences::SetString("s", "x");
    EXPECT_EQ(Preferences::GetInt("n"), 7) << "changes last for the run";
    // Two setters and this Save all fail to write, yet the warning counted next appears once.
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(log.Count(LogLevel::Warning, "preferences not saved"), 1) << "said once";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(fs::is_directory(file + "/inside"));
    EXPECT_FALSE(fs::exists(file + ".tmp"));

    if (geteuid() != 0) {  // the same for a file without read permission
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(file) << R"({"int": {"keep": 1}})";
        fs::permissions(file, fs::perms::none);
        Preferences::Open(file);
        Preferences::SetInt("n", 7);
        // Permission has to come back before the second Open, which otherwise could not read the
        // file and would fall back to defaults.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        Preferences::Open(file);
        EXPECT_EQ(Preferences::GetInt("keep"), 1) << "the stored values survive";
    }
    fs::remove_all(dir);
}

TEST_F(DataTest, RandomRangesAndSeeding) {
    Random::Seed(7);
    int a = Random::Range(0, 100);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 100), a);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        // Int ranges leave out the upper bound, so this gives 3, 4 or 5, while float ranges may
        // reach both ends. With even odds the chance that 2000 draws all miss 3 is (2/3)^2000, too
        // small to matter.
        int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow = sawLow || v == 3;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    // Equal bounds return that bound, though the int range [5, 5) holds no number.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

// Twins of the probe types in a namespace of their own, sharing their short names.
namespace twin {
// Inside this namespace plain ProbeData means this class, so the global one needs the leading ::.
// The next field holds the global type, so an asset of one class can refer to an asset of the
// other.
class ProbeData : public eng::Asset {
public:
    std::string label;
    std::shared_ptr<::ProbeData> next;
    void Bind(eng::Fields& f) override { f("label", label)("next", next); }
};
class Probe : public eng::Script {
public:
    std::string label = "twin";
    std::shared_ptr<ProbeData> data;
    std::shared_ptr<::ProbeData> mainData;
    void Bind(eng::Fields& f) override {
        Script::Bind(f);
        f("label", label)("data", data)("mainData", mainData);
    }
};
}  // namespace twin
ENG_REGISTER(twin::Probe);
ENG_REGISTER(twin::ProbeData);

TEST_F(DataTest, TypesThatShareAShortNameAreTwoTypesForData) {
    const TypeEntry* global = Registry::Find("Probe");
    const TypeEntry* twin = Registry::Find("twin.Probe");
    ASSERT_NE(global, nullptr);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(global->type, std::type_index(typeid(::Probe))) << "a global type keeps its short name";
    EXPECT_EQ(twin->type, std::type_index(typeid(twin::Probe)));
    EXPECT_EQ(Registry::Of<twin::Probe>(), twin);
    EXPECT_EQ(Registry::DataName(*global), "Probe");
    EXPECT_EQ(Registry::DataName(*twin), "twin.Probe") << "its short name finds the other type";
    EXPECT_EQ(FullTypeName<twin::Probe>(), "twin.Probe");
    EXPECT_EQ(TypeName<twin::Probe>(), "Probe");
}

TEST_F(DataTest, AResourceRootKeepsItsOwnNamesAndResolvesItsFilesPathsInside) {
    EXPECT_EQ(Resources::InRoot("R", "T/Data"), "@R/T/Data");
    // Resolve turns a name written in a file of root R into a full name: a plain one gains @R/,
    // and @/ at the front leads out to the main root. Relative goes the other way, and with an
    // empty root it leaves a rooted name as it is.
    EXPECT_EQ(Resources::Resolve("T/Data", "R"), "@R/T/Data");
    EXPECT_EQ(Resources::Resolve("@/T/Data", "R"), "T/Data");
    EXPECT_EQ(Resources::Relative("@R/T/Data", "R"), "T/Data");
    EXPECT_EQ(Resources::Relative("T/Data", "R"), "@/T/Data");
    EXPECT_EQ(Resources::Relative("@R/T/Data", ""), "@R/T/Data");

    // Same path, two files, two types.
    auto main = Resources::LoadAsset<ProbeData>("T/Data");
    auto rooted = Resources::LoadAsset<twin::ProbeData>("@R/T/Data");
    ASSERT_TRUE(main);
    ASSERT_TRUE(rooted);
    EXPECT_EQ(rooted->label, "root R");
    ASSERT_TRUE(rooted->next) << "T/Other exists only in root R";
    EXPECT_FLOAT_EQ(rooted->next->speed, 7);
    EXPECT_FALSE(Resources::Exists("T/Other"));
    EXPECT_TRUE(Resources::Exists("@R/T/Other"));

    // A scene of root R places R's template, whose references stay in R ("@/" leaves it).
    ASSERT_TRUE(Scenes::LoadNow("Rooted"));
    auto* thing = Scenes::Find("Thing");
    ASSERT_NE(thing, nullptr);
    auto* probe = thing->GetComponent<twin::Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "placed");
    // Pointer equality shows that the scene's references reached the very assets loaded above:
    // data the one in R, and mainData the one in the main root.
    EXPECT_EQ(probe->data, rooted);
    EXPECT_EQ(probe->mainData, main);
    EXPECT_EQ(thing->GetComponent<::Probe>()->label, "main probe");

    // Written back relative to the file's root.
    std::string file = ::testing::TempDir() + "rooted_data.json";
    // The output lies in the temporary folder, but names are written relative to the root the
    // asset came from: T/Other, not @R/T/Other.
    ASSERT_TRUE(Resources::SaveAsset(*rooted, file));
    auto j = Resources::ReadJsonFile(file, nullptr);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["type"], "twin.ProbeData");
    EXPECT_EQ((*j)["next"]["asset"], "T/Other");
}

// The store's file: a symbolic link is written through (the link stays), a file over the size
// cap is damaged (kept aside, defaults), what is neither a regular file nor missing is refused as
// the store, and a save that fails is said once on standard error.
TEST_F(DataTest, PreferenceFilesThroughLinksOverTheCapOrNotRegular) {
    const std::string dir = ::testing::TempDir() + "prefs_files/";
    fs::remove_all(dir);
    fs::create_directories(dir + "real");
    const std::string link = dir + "link.json", target = dir + "real/target.json";
    // A relative link target is resolved from the link's own folder, so this points at target.json
    // inside real.
    fs::create_symlink("real/target.json", link);  // dangling until the first save
    Preferences::Open(link);
    Preferences::SetInt("n", 3);
    EXPECT_TRUE(fs::is_symlink(link)) << "the link is kept";
    EXPECT_TRUE(fs::is_regular_file(target)) << "the save went to its target";
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    Preferences::Open(link);
    EXPECT_EQ(Preferences::GetInt("n"), 3);

    // A 100 MB file (sparse, so made at once) is not read.
    const std::string big = dir + "big.json";
    std::ofstream(big) << R"({"int": {"n": 1}})";
    // The file still begins with a store where n is 1, so the missing key below shows that its
    // content was not taken.
    fs::resize_file(big, 100u << 20);
    LogCapture log;
    Preferences::Open(big);
    EXPECT_FALSE(Preferences::HasKey("n"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "it is damaged; using defaults (the bad file is kept as " + big + ".corrupt)"),
              1);
    // Moved, not copied: the old path is gone and the file set aside has the full 104857600 bytes.
    EXPECT_FALSE(fs::exists(big));
    EXPECT_EQ(fs::file_size(big + ".corrupt"), 100u << 20);
    Preferences::SetInt("n", 2);
    EXPECT_LT(fs::file_size(big), 100u) << "the next save writes a fresh store";

    std::string why;
    EXPECT_TRUE(Preferences::UsablePath(dir + "missing.json", &why));
    EXPECT_TRUE(Preferences::UsablePath(link, &why));
    EXPECT_FALSE(Preferences::UsablePath("/dev/null", &why));
    EXPECT_EQ(why, "/dev/null is a device, not a regular file");
    EXPECT_FALSE(Preferences::UsablePath(dir + "real", &why));
    EXPECT_EQ(why, dir + "real is a folder, not a file");
    // Opening a FIFO for reading normally blocks until a writer comes, and this one has none, so
    // the test would hang if Open below tried that.
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(Preferences::UsablePath(dir + "fifo", &why));
    Preferences::Open(dir + "fifo");  // read as no store at all, without blocking
    EXPECT_EQ(Preferences::GetInt("n", 42), 42);
    EXPECT_FALSE(Preferences::Save());

    // A store under a regular file cannot be written: said on standard error once.
    Preferences::Open(big + "/p.json");
    ::testing::internal::CaptureStderr();
    // The last save made big a regular file again, so no path can exist below it. The captured
    // text is compared whole, which shows that the second failed setter adds nothing.
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "daru: cannot save preferences to " + big + "/p.json: cannot create " + big + "/p.json.tmp\n");
    EXPECT_EQ(Preferences::GetInt("b"), 2) << "the values last for the run";
    fs::remove_all(dir);
}
