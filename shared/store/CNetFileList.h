// CNetFileList: the content catalogue of a store folder. Every file is known
// by the SHA-1 of its bytes: one slot per distinct content, one instance per
// file name that holds it, and a name index from lower-case names to slots.
#pragma once

#include "shared/Types.h"
#include "shared/store/FileSystem.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

constexpr u32 STORE_NAME_SIZE = 128;
constexpr u32 SHA1_SIZE = 20;

class CNetFileSlotInstance
{
public:
    explicit CNetFileSlotInstance(const char* szName) { SetName(szName); }
    virtual ~CNetFileSlotInstance() = default;

    void SetName(const char* szName) { StrCopyBounded(m_szName, szName, sizeof(m_szName)); }
    const char* GetName() const { return m_szName; }

private:
    char m_szName[STORE_NAME_SIZE];
};

class CNetFileSlot
{
public:
    explicit CNetFileSlot(const u8 aHash[SHA1_SIZE]);
    virtual ~CNetFileSlot();

    CNetFileSlot(const CNetFileSlot&) = delete;
    CNetFileSlot& operator=(const CNetFileSlot&) = delete;

    const u8* GetHash() const { return m_aHash; }
    // The slot owns the data from here on (freed with delete[]).
    void SetData(u8* pData, u32 nSize);
    const u8* GetData() const { return m_pData; }
    u32 GetSize() const { return m_nSize; }
    void FreeData();

    std::vector<CNetFileSlotInstance*>& GetInstances() { return m_Instances; }
    const std::vector<CNetFileSlotInstance*>& GetInstances() const { return m_Instances; }

private:
    std::vector<CNetFileSlotInstance*> m_Instances;
    u8 m_aHash[SHA1_SIZE];
    u8* m_pData = nullptr;
    u32 m_nSize = 0;
};

// Slots in the order of their hash bytes as unsigned values (memcmp order);
// also compares a slot with a bare 20-byte hash for look-ups.
struct CNetFileSlotHashLess
{
    using is_transparent = void;
    struct SHash
    {
        const u8* pHash;
    };
    bool operator()(const CNetFileSlot* a, const CNetFileSlot* b) const;
    bool operator()(const CNetFileSlot* a, SHash b) const;
    bool operator()(SHash a, const CNetFileSlot* b) const;
};

// Why the scan leaves a file (or a folder) out.
enum class EStoreSkip : u8
{
    // 2 GiB or more: beyond the signed 32-bit positions of the transfer.
    TooLarge,
    // Longer than a record's name holds: its cut form would name no file.
    NameTooLong,
    // Beyond the path limit of the file-system functions.
    PathTooLong,
    // A FIFO, socket, device or a link that points at nothing.
    NotRegularFile,
};

class CNetFileList
{
public:
    explicit CNetFileList(const char* szBasePath);
    ~CNetFileList();

    CNetFileList(const CNetFileList&) = delete;
    CNetFileList& operator=(const CNetFileList&) = delete;

    virtual CNetFileSlot* CreateSlot(const u8 aHash[SHA1_SIZE]);
    virtual CNetFileSlotInstance* CreateSlotInstance(const char* szName);
    // An instance that the name index drops, before it is destroyed.
    virtual void OnInstanceRemoved(const char* szName);
    // A folder the scan does not enter because it leads back to the store or
    // to a folder that holds the store (name relative to the store).
    virtual void OnFolderLoopSkipped(const char* szName);
    // An entry the scan leaves out for its size, its name's length or its
    // kind (name relative to the store). A file that cannot be read is not
    // told: it may be readable at the next start.
    virtual void OnFileSkipped(const char* szName, EStoreSkip eReason);
    // Called after every file and every piece read during the scan, with
    // the files and bytes read so far; a slow store can say how far it is.
    virtual void OnScanProgress(u32 nFiles, u64 nBytes);

    void Scan();
    void ScanDirectory(const char* szFolder, const char* szPrefix);
    CNetFileSlot* AddFile(const u8 aHash[SHA1_SIZE], const char* szName, u8* pData, u32 nSize);
    CNetFileSlot* FindSlot(const u8 aHash[SHA1_SIZE]) const;
    void BuildNameIndex(bool bCheck);
    // Appends the index keys (lower-case names) that begin with the prefix,
    // which is given in lower case; valid for the life of the catalogue.
    void FindByPrefix(std::vector<const char*>& result, const char* szPrefix) const;

    const char* GetBasePath() const { return m_szBasePath; }
    void SetKeepData(bool bKeep) { m_bKeepData = bKeep ? 1 : 0; }
    const std::set<CNetFileSlot*, CNetFileSlotHashLess>& GetSlots() const { return m_Slots; }

protected:
    char m_szBasePath[MAX_PATH_SIZE];
    u8 m_bScanned = 0;
    u8 m_bKeepData = 0;
    std::set<CNetFileSlot*, CNetFileSlotHashLess> m_Slots;
    std::map<std::string, CNetFileSlot*> m_NameIndex;

private:
    enum class EReadResult : u8
    {
        Read,
        Failed,
        TooLarge,
    };
    EReadResult ReadAndHash(const char* szPath, u8 aHash[SHA1_SIZE], u8*& pData, u32& nSize);

    // Files and bytes read so far by the scan.
    u32 m_nFilesRead = 0;
    u64 m_nBytesRead = 0;

    // The folders of the current descent (device, inode): a link back to one
    // of them is not entered again.
    std::vector<std::pair<u64, u64>> m_DescentPath;
    // The folders that hold the store, up to the root: a link to one of them
    // is a loop through the store that would also offer everything beside it.
    std::vector<std::pair<u64, u64>> m_EnclosingFolders;
    std::vector<u8> m_ReadBuffer;
};
