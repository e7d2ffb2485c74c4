// An in-memory store that counts the writes of each key, to tell "saved once" from "not saved".
#pragma once
#include <map>
#include <string>

#include "engine/store/PreferenceStore.h"

class CountingStore : public engine::MemoryPreferenceStore {
  public:
    void SetString(const std::string& key, const std::string& value) override {
        ++writes[key];
        MemoryPreferenceStore::SetString(key, value);
    }
    void SetInt(const std::string& key, int32_t value) override {
        ++writes[key];
        MemoryPreferenceStore::SetInt(key, value);
    }
    void SetStrings(const std::vector<std::pair<std::string, std::string>>& entries) override {
        for (const auto& [key, value] : entries) SetString(key, value);
    }
    int WritesOf(const std::string& key) const {
        auto it = writes.find(key);
        return it == writes.end() ? 0 : it->second;
    }

    std::map<std::string, int> writes;
};
