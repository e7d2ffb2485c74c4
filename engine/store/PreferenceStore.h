// Key/value preference store: text and integer values by key.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    // A key holding a value of the other kind reads as the default; a stored number beyond the
    // 32-bit range reads as the nearest one within it.
    virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
    virtual int32_t GetInt(const std::string& key, int32_t def = 0) const = 0;
    // Every set is durable when it returns.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    // Sets several text values as one change: after a crash either all of them are stored or none.
    virtual void SetStrings(const std::vector<std::pair<std::string, std::string>>& entries) {
        for (const auto& [key, value] : entries) SetString(key, value);
    }
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Allowed, never needed for safety.
    virtual void Flush() {}
    // Whether the last write failed (a full disk, mostly): from a write that failed to the next
    // one that succeeds.
    virtual bool writesFailing() const { return false; }
    // A store whose write failed tries no other (each is dropped) until this is called, so a full
    // disk costs one failed write for each of the game's saves instead of one for every value, and
    // the warnings stay few. The next write then tries again.
    virtual void RetryWrites() {}
    // Reads until the matching EndReads may share one snapshot of the store, which takes the
    // file's lock once instead of at every read; a set ends the snapshot before it writes, so it
    // is still durable when it returns. Calls nest.
    virtual void BeginReads() {}
    virtual void EndReads() {}

    // BeginReads for as long as it lives.
    class Reads {
      public:
        explicit Reads(PreferenceStore& store) : store_(store) { store_.BeginReads(); }
        ~Reads() { store_.EndReads(); }
        Reads(const Reads&) = delete;
        Reads& operator=(const Reads&) = delete;

      private:
        PreferenceStore& store_;
    };
};

// In-memory store for tests and for runs without a data folder.
class MemoryPreferenceStore : public PreferenceStore {
  public:
    std::string GetString(const std::string& key, const std::string& def = "") const override {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        if (auto* s = std::get_if<std::string>(&it->second)) return *s;
        return def;
    }
    int32_t GetInt(const std::string& key, int32_t def = 0) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
        return def;
    }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    void SetInt(const std::string& key, int32_t value) override { values_[key] = value; }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }
    size_t Size() const { return values_.size(); }

  private:
    std::map<std::string, std::variant<std::string, int32_t>> values_;
};

}  // namespace engine
