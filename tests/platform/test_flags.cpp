/*
 * Checks feature flags, where names fixed by the build can be overridden at run time, along with
 * the parser for comma lists and the window title. Runtime overrides are shared by the whole
 * process, so the fixture clears them after each test.
 */
#include "platform/flags.h"

#include <gtest/gtest.h>

namespace {

class FlagsTest : public ::testing::Test {
 protected:
  void TearDown() override { plat::clear_runtime_features(); }
};

TEST_F(FlagsTest, RuntimeFlagsOverrideTheBuildListUntilCleared) {
  // Whether "web" is built in depends on the build, so the test flips whatever it finds and later
  // expects that value back.
  const bool built_web = plat::has_feature("web");
  EXPECT_FALSE(plat::has_feature("vuvevuvivod_developer"));
  plat::set_feature("vuvevuvivod_developer", true);
  plat::set_feature("web", !built_web);
  EXPECT_TRUE(plat::has_feature("vuvevuvivod_developer"));
  EXPECT_EQ(plat::has_feature("web"), !built_web);
  EXPECT_FALSE(plat::has_feature("vuvevuvivod"));  // whole names only
  EXPECT_FALSE(plat::has_feature("VUVEVUVIVOD_DEVELOPER"));
  plat::set_feature("vuvevuvivod_developer", false);
  EXPECT_FALSE(plat::has_feature("vuvevuvivod_developer"));
  plat::clear_runtime_features();
  EXPECT_EQ(plat::has_feature("web"), built_web);
}

TEST_F(FlagsTest, BuildListMatchesWhatHasFeatureSays) {
  for (const std::string& name : plat::build_features()) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(plat::has_feature(name)) << name;
  }
  EXPECT_FALSE(plat::has_feature(""));
}

TEST(FeatureList, ParsesCommaListsLeniently) {
  using V = std::vector<std::string>;
  EXPECT_EQ(plat::parse_feature_list(""), V{});
  EXPECT_EQ(plat::parse_feature_list("web"), V{"web"});
  // Spaces around names are trimmed, and the empty items between and after commas are dropped.
  EXPECT_EQ(plat::parse_feature_list(" web , mobile,,android, "), (V{"web", "mobile", "android"}));
}

TEST(WindowTitle, IsTheGameName) { EXPECT_EQ(plat::window_title(), "Velith Yvark - Quendar 20"); }

}  // namespace
