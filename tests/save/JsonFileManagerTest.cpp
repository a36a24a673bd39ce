/*
 * Tests how records are saved to a main file and a backup, and what a read returns when either one
 * is missing, damaged or written for another device. The fixture gives each test a temporary
 * folder and a manager whose cipher uses a fixed IV, so encrypted files can be compared byte for
 * byte. Tests write through the manager, spoil the files directly, then check both the record and
 * the logged errors. A read tries the main file, then the backup, and ends with the record's
 * defaults. A write replaces the main file before it touches the backup.
 */
#include "save/crypto/CryptographicError.h"
#include "save/format/JsonFileManager.h"

#include "SaveTestSupport.h"

#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace ZAV::SaveSystem {
namespace {

using Bytes = std::vector<uint8_t>;
using Engine::LogCapture;
using Engine::LogKind;
using Testing::FixedIvEncryptionService;
using Testing::FromHex;

const std::string STEM{MOXPlayerDataData::FileStem};

// The initial file under device "device-A" with the IV 00..0f, computed with independent tools.
const char* const INITIAL_FILE_HEX =
    "20000000 6478fd2aba0aa7589905124ba59b1c6a6a9dfcf498202c030c6b77c1f97d6eee"
    "000102030405060708090a0b0c0d0e0f 5106392ad7dbe3fc401b01417edfa9df";
// The default player record's file, likewise.
const char* const DEFAULT_PLAYER_FILE_HEX =
    "30000000 edd046446b3960498e92a562c7bc856f708eff5b4d1bdb3bf975f9fd1565d35b"
    "000102030405060708090a0b0c0d0e0f 0d5261b6aa349e529ff309da7dc558dd596a4ef2313ed22ea999bdb45a41890b";

// A file that cannot be read gives empty bytes, the same result as a file of zero length.
Bytes ReadAll(const std::filesystem::path& path) {
    return Engine::ReadFileBytes(path).value_or(Bytes{});
}

// Goes around the manager so that a test can store any bytes. Truncation drops the rest of a
// longer old file, and the stream closes on return, so the next read sees the new content.
void WriteAll(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gold from 0 to 127 takes one encoded byte, so such a record's file is as long as the default
// player's: 36 header bytes and a payload of 48. The byte offsets and lengths in the damage cases
// rely on this.
MOXPlayerDataData PlayerWithGold(int64_t gold) {
    MOXPlayerDataData record;
    record.Gold = gold;
    return record;
}

// Holds the folder and the manager shared by a test's steps. Each test gets a new fixture, so
// files and manager state do not carry over.
class JsonFileManagerTest : public ::testing::Test {
protected:
    JsonFileManagerTest() { manager.Initialize(std::make_shared<FixedIvEncryptionService>("device-A")); }
    // The hook is set through a free function and would outlive the test, while the lambdas
    // installed below use this fixture's paths. Clearing it here covers tests that leave it set or
    // stop early.
    ~JsonFileManagerTest() override { Engine::SetAtomicWriteFaultHook(nullptr); }

    std::filesystem::path Main() const { return JsonFileManager::MainPath(folder.Path(), STEM); }
    std::filesystem::path Backup() const { return JsonFileManager::BackupPath(folder.Path(), STEM); }
    // Returns the gold of whichever source the read ended with: main file, backup or defaults. The
    // call to value() throws if the read gives no record at all.
    int64_t ReadGold() { return manager.ReadFile<MOXPlayerDataData>(STEM, folder.Path()).value().Gold; }

    // Backup holds gold 1, the main file gold 2.
    void WriteTwoGenerations() {
        // The last argument decides whether the backup is written too. The first call fills both
        // files with gold 1, and the second replaces only the main file.
        manager.WriteToFile(PlayerWithGold(1), STEM, folder.Path(), true);
        manager.WriteToFile(PlayerWithGold(2), STEM, folder.Path(), false);
    }

    Testing::TempFolder folder;
    JsonFileManager manager;
};

TEST_F(JsonFileManagerTest, InitialFilesAreTheKnown68BytesAndReadBackAsEveryRecordsDefaults) {
    std::vector<std::string> stems;
    // The record is taken by value so that decltype names the plain type, through which FileStem
    // can be reached; a reference type would not compile here.
    std::apply([&](auto... record) { (stems.emplace_back(decltype(record)::FileStem), ...); }, AllSaveRecords{});
    manager.CreateFile(stems, folder.Path());
    EXPECT_TRUE(manager.IsInitialized());
    for (const auto& stem : stems) {
        // The content does not depend on the stem. The 68 bytes are a 4-byte length (32, low byte
        // first), a 32-byte digest, the 16-byte IV and one 16-byte cipher block.
        EXPECT_EQ(ReadAll(JsonFileManager::MainPath(folder.Path(), stem)), FromHex(INITIAL_FILE_HEX)) << stem;
        EXPECT_EQ(ReadAll(JsonFileManager::BackupPath(folder.Path(), stem)), FromHex(INITIAL_FILE_HEX)) << stem;
    }
    LogCapture log;
    auto readsDefaults = [&](const auto& fresh) {
        using T = std::decay_t<decltype(fresh)>;
        // The same stored content must decode as each record type, with every stored field at the
        // value a new object has.
        EXPECT_TRUE(StoredFieldsEqual(manager.ReadFile<T>(T::FileStem, folder.Path()).value(), fresh)) << T::FileStem;
    };
    std::apply([&](const auto&... record) { (readsDefaults(record), ...); }, AllSaveRecords{});
    EXPECT_EQ(log.Count(LogKind::Error), 0u);

    // Both files of each stem now exist, so the second call has to turn the flag back to false
    // instead of keeping the first call's true.
    manager.CreateFile(stems, folder.Path());
    EXPECT_FALSE(manager.IsInitialized());
}

TEST_F(JsonFileManagerTest, AWriteWithBackupGivesTwoIdenticalFilesThatReadBack) {
    manager.WriteToFile(MOXPlayerDataData{}, STEM, folder.Path(), true);
    // The record's 16 encoded bytes fill two cipher blocks once padded, so the payload is 16 + 32
    // = 48 bytes, which is the 0x30 at the start of the file.
    EXPECT_EQ(ReadAll(Main()), FromHex(DEFAULT_PLAYER_FILE_HEX));
    EXPECT_EQ(ReadAll(Backup()), ReadAll(Main()));

    // This gold does not fit in 32 bits, so a field narrowed anywhere on the way to the file and
    // back would show up as a difference.
    MOXPlayerDataData record = PlayerWithGold(987654321012);
    record.PurchasedDiceIndices = std::vector<int32_t>(500, 3);  // compressed
    manager.WriteToFile(record, STEM, folder.Path(), true);
    EXPECT_EQ(ReadAll(Backup()), ReadAll(Main()));
    EXPECT_TRUE(StoredFieldsEqual(manager.ReadFile<MOXPlayerDataData>(STEM, folder.Path()).value(), record));
}

TEST_F(JsonFileManagerTest, AWriteCreatesMissingFiles) {
    manager.WriteToFile(PlayerWithGold(5), STEM, folder.Path(), true);
    EXPECT_TRUE(std::filesystem::exists(Main()));
    EXPECT_TRUE(std::filesystem::exists(Backup()));
    EXPECT_EQ(ReadGold(), 5);
}

TEST_F(JsonFileManagerTest, ADamagedMainFileFallsBackToTheBackup) {
    // One way to spoil the main file, with the full list of error lines the read must log, in
    // order.
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
        std::vector<std::string> errors;
    };
    // Offsets count from the start of the file: 0 to 3 hold the length, 4 to 35 the digest, and
    // the payload starts at 36. Byte 50 therefore lies in the IV, which shows that the digest
    // covers the IV as well. A resize to 20 bytes ends inside the digest. Payloads passed to
    // BuildFile get a matching digest, so those cases get past the integrity check and must be
    // refused by a later step.
    const std::vector<Damage> cases = {
        {"payload byte flipped",
         [](Bytes& f) { f[50] ^= 0x01; },
         {"Data integrity check failed! Returning default value.", "Error reading file: Data integrity check failed"}},
        {"digest byte flipped",
         [](Bytes& f) { f[4] ^= 0x80; },
         {"Data integrity check failed! Returning default value.", "Error reading file: Data integrity check failed"}},
        {"truncated inside the payload",
         [](Bytes& f) { f.erase(f.end() - 5, f.end()); },
         {"Data integrity check failed! Returning default value.", "Error reading file: Data integrity check failed"}},
        {"length longer than the payload, digest of what is there",
         [](Bytes& f) {
             // Keeps the first 32 of the 48 payload bytes and builds a valid file around them, so
             // the digest matches what is there.
             f = JsonFileManager::BuildFile(std::span<const uint8_t>(f).subspan(JsonFileManager::HEADER_SIZE, 32));
             // Only the length is now wrong: it states 48 where 32 bytes follow. A matching digest
             // must not be enough to accept the file.
             f[0] = 48;
         },
         {"Data integrity check failed! Returning default value.", "Error reading file: Data integrity check failed"}},
        {"truncated inside the header",
         [](Bytes& f) { f.resize(20); },
         {"Error reading file: file too short for its header"}},
        {"zero length", [](Bytes& f) { f.clear(); }, {"Error reading file: file too short for its header"}},
        {"length of four gigabytes",
         [](Bytes& f) { f[0] = f[1] = f[2] = f[3] = 0xff; },
         {"Error reading file: payload length 4294967295 exceeds the file"}},
        {"oversized",
         [](Bytes& f) { f.resize(JsonFileManager::MAX_FILE_SIZE + 1); },
         {"Error reading file: file of " + std::to_string(JsonFileManager::MAX_FILE_SIZE + 1) + " bytes is too large"}},
        {"well-hashed payload that is no record",
         [](Bytes& f) { f = JsonFileManager::BuildFile(FromHex("a5 68 65 6c 6c 6f")); },
         {"Error reading file: a record must be an array"}},
        {"well-hashed encoding beyond the bound",
         [](Bytes& f) {
             MOXPlayerDataData huge;
             // Each zero takes one byte. The other fields take 15 bytes and the list header 5, so
             // the encoding is 1048576 + 20 = 1048596 bytes, the number in the expected error.
             huge.PurchasedDiceIndices = std::vector<int32_t>(Lz4BlockCompression::MAX_UNCOMPRESSED_LENGTH, 0);
             // Encode does not compress, so the oversized encoding itself becomes the payload.
             f = JsonFileManager::BuildFile(MessagePackCodec::Encode(huge));
         },
         {"Error reading file: record encoding of 1048596 bytes is too large"}},
        {"record followed by stray bytes",
         [](Bytes& f) { f = JsonFileManager::BuildFile(FromHex("90 00")); },
         {"Error reading file: trailing bytes after the MessagePack value"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from two intact files, since the case before left a damaged main file.
        WriteTwoGenerations();
        Bytes file = ReadAll(Main());
        c.apply(file);
        WriteAll(Main(), file);
        // Created after the setup, so that the list compared below holds only what the read logs.
        LogCapture log;
        EXPECT_EQ(ReadGold(), 1);
        // Compares the whole list, so an extra line, such as one about the intact backup, fails
        // the case too.
        EXPECT_EQ(log.Messages(LogKind::Error), c.errors);
    }
}

TEST_F(JsonFileManagerTest, WhenTheBackupFailsTooTheRecordHasItsDefaults) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoilBackup;
        std::string lastError;
    };
    // Only the last error line is compared, as the empty main file logs its own error first. A
    // digest mismatch in the backup ends with the integrity message itself, whereas a backup too
    // short for its header ends with a line that names the backup read.
    const std::vector<Case> cases = {
        {"backup missing", [](const auto& path) { std::filesystem::remove(path); },
         "File does not exist at path: " + Backup().string()},
        {"backup digest mismatch",
         [](const auto& path) {
             Bytes f = ReadAll(path);
             f[40] ^= 1;
             WriteAll(path, f);
         },
         "Data integrity check failed! Returning default value."},
        {"backup truncated", [](const auto& path) { WriteAll(path, Bytes(10, 0)); },
         "Error backup reading file: file too short for its header"},
        {"backup truncated inside its payload",
         [](const auto& path) {
             Bytes f = ReadAll(path);
             f.pop_back();
             WriteAll(path, f);
         },
         "Data integrity check failed! Returning default value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTwoGenerations();
        // An empty main file is too short for its header, which forces the read on to the backup.
        WriteAll(Main(), Bytes{});
        c.spoilBackup(Backup());
        LogCapture log;
        auto record = manager.ReadFile<MOXPlayerDataData>(STEM, folder.Path());
        ASSERT_TRUE(record);
        EXPECT_TRUE(StoredFieldsEqual(*record, MOXPlayerDataData{}));
        // Must stop the test when nothing was logged, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(log.Messages(LogKind::Error).empty());
        EXPECT_EQ(log.Messages(LogKind::Error).back(), c.lastError);
    }
}

TEST_F(JsonFileManagerTest, FilesFromAnotherDeviceReadAsDefaults) {
    WriteTwoGenerations();
    JsonFileManager otherDevice;
    // Both files are intact and their digests match, but this cipher is set up for another device,
    // so the failure comes after the integrity check, once for each file.
    otherDevice.Initialize(std::make_shared<FixedIvEncryptionService>("device-B"));
    LogCapture log;
    auto record = otherDevice.ReadFile<MOXPlayerDataData>(STEM, folder.Path());
    ASSERT_TRUE(record);
    EXPECT_TRUE(StoredFieldsEqual(*record, MOXPlayerDataData{}));
    const auto errors = log.Messages(LogKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    // Only the prefix is checked, which shows the order: main file first, then backup.
    EXPECT_TRUE(errors[0].starts_with("Error reading file: "));
    EXPECT_TRUE(errors[1].starts_with("Error backup reading file: "));
    // Nothing identifying the device or the key material reaches the log.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find("device-"), std::string::npos);
        EXPECT_EQ(line.message.find(Testing::ShippedSettings().MasterPassword), std::string::npos);
    }
}

TEST_F(JsonFileManagerTest, AMissingMainFileIsRestoredFromAnIntactBackupAtReadAndAtCreation) {
    WriteTwoGenerations();
    std::filesystem::remove(Main());
    LogCapture log;
    EXPECT_EQ(ReadGold(), 1);
    EXPECT_EQ(log.Messages(LogKind::Error),
              std::vector<std::string>{"File does not exist at path: " + Main().string()});
    // The read did more than return the backup's record: it also put the main file back as an
    // exact copy.
    EXPECT_EQ(ReadAll(Main()), ReadAll(Backup()));

    std::filesystem::remove(Main());
    // With the main file missing and the backup intact, creation must copy the backup. Writing
    // initial content here would lose the player's gold of 1.
    manager.CreateFile(std::vector<std::string>{STEM}, folder.Path());
    EXPECT_EQ(ReadAll(Main()), ReadAll(Backup()));
    EXPECT_EQ(ReadGold(), 1);

    // With neither file there is one line and the defaults.
    std::filesystem::remove(Main());
    std::filesystem::remove(Backup());
    log.Clear();
    EXPECT_EQ(ReadGold(), 0);
    EXPECT_EQ(log.Messages(LogKind::Error),
              std::vector<std::string>{"File does not exist at path: " + Main().string()});
    WriteTwoGenerations();

    // A damaged backup is no source: the main file starts over with the initial content.
    std::filesystem::remove(Main());
    Bytes backup = ReadAll(Backup());
    // Byte 40 is the fifth payload byte, so the digest no longer matches and creation must not
    // copy this backup.
    backup[40] ^= 1;
    WriteAll(Backup(), backup);
    manager.CreateFile(std::vector<std::string>{STEM}, folder.Path());
    EXPECT_EQ(ReadAll(Main()), FromHex(INITIAL_FILE_HEX));
}

TEST_F(JsonFileManagerTest, AWriteInterruptedBeforeItsRenameLeavesThePreviousFilesAndWritesNoBackup) {
    WriteTwoGenerations();
    const Bytes mainBefore = ReadAll(Main());
    const Bytes backupBefore = ReadAll(Backup());
    // The hook returns false for the write that is to fail, here the one to the main file, and
    // true for others. The exception reaches the caller before the backup is written, so both
    // files stay as they were.
    Engine::SetAtomicWriteFaultHook([&](const std::filesystem::path& target) { return target != Main(); });
    EXPECT_THROW(manager.WriteToFile(PlayerWithGold(3), STEM, folder.Path(), true), std::runtime_error);
    EXPECT_EQ(ReadAll(Main()), mainBefore);
    EXPECT_EQ(ReadAll(Backup()), backupBefore);
    EXPECT_EQ(ReadGold(), 2);

    // Interrupted on the backup: the main file has the new record, the backup the old one.
    Engine::SetAtomicWriteFaultHook([&](const std::filesystem::path& target) { return target != Backup(); });
    EXPECT_THROW(manager.WriteToFile(PlayerWithGold(4), STEM, folder.Path(), true), std::runtime_error);
    Engine::SetAtomicWriteFaultHook(nullptr);
    EXPECT_EQ(ReadGold(), 4);
    EXPECT_EQ(ReadAll(Backup()), backupBefore);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
              2);
}

// Fails when asked for an IV, which makes encryption fail while the rest of the cipher stays as in
// the base class.
class FailingCipher : public FixedIvEncryptionService {
public:
    FailingCipher() : FixedIvEncryptionService("device-A") {}
    std::vector<uint8_t> CreateRandomIV() const override { throw CryptographicError("no randomness"); }
};

TEST_F(JsonFileManagerTest, WithoutAWorkingCipherThePayloadIsStoredAsItIsAndStillReads) {
    manager.Initialize(std::make_shared<FailingCipher>());
    LogCapture log;
    manager.WriteToFile(PlayerWithGold(6), STEM, folder.Path(), false);
    EXPECT_EQ(
        log.Messages(LogKind::Warning),
        std::vector<std::string>{"Failed to encrypt save payload, writing unencrypted payload instead. no randomness"});
    // The unencrypted file has the same header with length and digest; only the payload differs,
    // being the bare encoding.
    EXPECT_EQ(ReadAll(Main()), JsonFileManager::BuildFile(MessagePackCodec::Encode(PlayerWithGold(6))));
    EXPECT_EQ(ReadGold(), 6);

    // Never initialized, so it has no cipher at all, yet it must still write and read.
    JsonFileManager plain;
    MOXPlayerDataData large;
    large.PurchasedDiceIndices = std::vector<int32_t>(100, 1);
    plain.WriteToFile(large, STEM, folder.Path(), false);
    // The payload begins with a three-byte extension header: code, length, type. The type is at
    // index 2, and finding 99 there shows that compression does not depend on encryption.
    EXPECT_EQ(ReadAll(Main())[JsonFileManager::HEADER_SIZE + 2], 99);  // stored as the compressed extension
    EXPECT_TRUE(StoredFieldsEqual(plain.ReadFile<MOXPlayerDataData>(STEM, folder.Path()).value(), large));
}

}  // namespace
}  // namespace ZAV::SaveSystem
