#include <gtest/gtest.h>

#include <string>

#include "engine/core/Needs.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Record {
    int best = 0;
};

struct Service : Component {};
struct Other {
    int best = 0;
};

struct Client : Component {
    Needs<Record> record{this};
    Needs<Other> other{this};
    Needs<Service> service{this};
    bool recordAtCreate = false, serviceAtCreate = false;
    void OnCreate() override {
        recordAtCreate = record != nullptr;
        serviceAtCreate = service != nullptr;
    }
};

class NeedsTest : public ::testing::Test {
  protected:
    void SetUp() override { Tree::RegisterComponent<Client>("NeedsClient"); }
    Client* Build() {
        Node* n =
            rt.tree().InstantiateJson(nlohmann::json::parse(R"({"components": [{"type": "NeedsClient"}]})"));
        return n ? n->GetComponent<Client>() : nullptr;
    }
    Runtime rt;
};

// What the tree was given is handed to a component before its OnCreate, whether the scene made it
// or it was attached by hand; what it was not given reads nullptr.
TEST_F(NeedsTest, WhatTheTreeWasGivenIsHandedInBeforeOnCreate) {
    Record record;
    Service* service = rt.tree().CreateNode("service")->AddComponent<Service>();
    struct Case {
        const char* what;
        bool giveRecord, giveService;
    } const cases[] = {{"nothing given", false, false}, {"the record", true, false}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt.tree().Provide<Record>(c.giveRecord ? &record : nullptr);
        rt.tree().Provide<Service>(c.giveService ? service : nullptr);
        for (Client* client : {Build(), rt.tree().CreateNode("byHand")->AddComponent<Client>()}) {
            ASSERT_NE(client, nullptr);
            EXPECT_EQ(client->recordAtCreate, c.giveRecord);
            EXPECT_EQ(client->serviceAtCreate, c.giveService);
            EXPECT_EQ(client->record.get(), c.giveRecord ? &record : nullptr);
        }
    }
}

// Each type has a key of its own: types alike (two plain structs) are never handed each other's
// value, even where a compiler folds equal constants into one address.
TEST_F(NeedsTest, TypesAlikeAreHandedTheirOwn) {
    Record record;
    Other other;
    rt.tree().Provide(&record);
    rt.tree().Provide(&other);
    EXPECT_NE(KeyOf<Record>(), KeyOf<Other>());
    Client* client = Build();
    EXPECT_EQ(client->record.get(), &record);
    EXPECT_EQ(client->other.get(), &other);
}

// A component handed in is a checked reference: once its node goes, it reads nullptr, and a
// component made after that is handed nullptr too.
TEST_F(NeedsTest, AComponentHandedInReadsNullptrOnceItsNodeIsDestroyed) {
    Service* service = rt.tree().CreateNode("service")->AddComponent<Service>();
    rt.tree().Provide(service);
    Client* before = Build();
    ASSERT_EQ(before->service.get(), service);
    service->node().Destroy();
    rt.RunFrame(1 / 60.0f);
    EXPECT_EQ(before->service.get(), nullptr);
    EXPECT_EQ(Build()->service.get(), nullptr);
}

}  // namespace
