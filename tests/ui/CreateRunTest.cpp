/*
 * Tests one build from the request to the files it leaves: a page written, a stop by Quit, a
 * failure and the note on text that is not UTF-8. The fixture fills a fresh folder with style,
 * template and talk, and its Run hands text, callbacks and the quit question to a single
 * CreateRun. That object lasts for the whole test, so later runs in a test meet what earlier ones
 * left in it.
 */
#include "ui/CreateRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Deck.h"
#include "support/TempDir.h"

namespace glenvor {
namespace {

// A talk of two slides whose third line is not UTF-8.
const std::string kTalk = "<h1>Talk</h1>\r\n------\r\nBirds\r\nA \xE9gret\r\n\r\nFish\r\n";

class CreateRunTest : public ::testing::Test {
 protected:
  CreateRunTest() {
    dir_.Put("style", test::kStyle);
    dir_.Put("template", std::string("<meta charset=\"utf-8\">\r\n") + test::kTemplate);
    dir_.Put("talk.txt", kTalk);
  }

  PresentationRequest Request(const std::string& name = "talk") const {
    PresentationRequest request;
    request.SourcePath = dir_.Path(name + ".txt");
    request.OutputPath = dir_.Path(name + ".htm");
    request.BaseName = name;
    request.StylePath = dir_.Path("style");
    request.TemplatePath = dir_.Path("template");
    return request;
  }

  // Runs Create once; Quit counts as pressed from the `quitAt`th question
  // on (never when 0).
  CreateResult Run(const PresentationRequest& request, int quitAt = 0) {
    // With quitAt 2 the first question gets no, the second and later ones yes.
    int asked = 0;
    BuilderCallbacks callbacks;
    callbacks.ShowAlert = [this](const std::string& message) { told_.push_back(message); };
    callbacks.ProcessMessages = [this] { ++eventRuns_; };
    // The text is kTalk whatever the request names, so runs for two sources differ only in their
    // paths and names.
    return run_.Run(kTalk, request, callbacks,
                    [&asked, quitAt] { return quitAt > 0 && ++asked >= quitAt; });
  }

  test::TempDir dir_;
  CreateRun run_;
  std::vector<std::string> told_;
  int eventRuns_ = 0;
};

TEST_F(CreateRunTest, ABuildWritesThePageAndLetsEventsRunMeanwhile) {
  const CreateResult result = Run(Request());
  EXPECT_FALSE(result.Stopped);
  EXPECT_EQ(result.Build.Outcome, BuildOutcome::Done) << result.Build.Error;
  EXPECT_TRUE(dir_.Has("talk.htm"));
  EXPECT_GT(eventRuns_, 0);
}

TEST_F(CreateRunTest, QuitStopsTheBuildWithEveryFileAsItWas) {
  // At the first question and a few steps later: either way no page and no
  // backup, nothing reported but the stop.
  for (const int quitAt : {1, 2, 3}) {
    SCOPED_TRACE(quitAt);
    const CreateResult result = Run(Request(), quitAt);
    EXPECT_TRUE(result.Stopped);
    // A stopped build carries this outcome and no error text, so the outcome alone does not tell
    // that Quit was pressed; Stopped does.
    EXPECT_EQ(result.Build.Outcome, BuildOutcome::NotEnoughText);
    EXPECT_TRUE(result.Build.Error.empty());
    EXPECT_TRUE(result.NotUtf8Note.empty());
    // Comparing the whole list also catches a leftover backup or temporary file. The three rounds
    // share the folder, so one that left something would fail the next as well.
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"style", "talk.txt", "template"}));
  }
}

TEST_F(CreateRunTest, AFailureIsAResultWithItsMessage) {
  PresentationRequest request = Request();
  request.TemplatePath = dir_.Path("gone");
  const CreateResult result = Run(request);
  EXPECT_FALSE(result.Stopped);
  EXPECT_EQ(result.Build.Outcome, BuildOutcome::Failure);
  EXPECT_NE(result.Build.Error.find("gone"), std::string::npos) << result.Build.Error;
  EXPECT_FALSE(dir_.Has("talk.htm"));
}

TEST_F(CreateRunTest, TextNotUtf8IsToldOncePerSource) {
  dir_.Put("other.txt", kTalk);
  // The last row goes back to the first source after another one: remembering only the latest
  // source would tell it a second time and fail here.
  const struct {
    const char* source;
    bool told;
  } runs[] = {{"talk", true}, {"talk", false}, {"other", true}, {"talk", false}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.source);
    const CreateResult result = Run(Request(r.source));
    EXPECT_EQ(result.Build.Outcome, BuildOutcome::Done) << result.Build.Error;
    // Lines count from 1: title, separator, Birds, then the line with the byte E9, which is no
    // UTF-8 as no continuation byte follows it.
    EXPECT_EQ(result.Build.FirstNonUtf8Line, 4u);
    EXPECT_EQ(result.NotUtf8Note.empty(), !r.told);
    if (r.told) {
      EXPECT_NE(result.NotUtf8Note.find(r.source), std::string::npos) << result.NotUtf8Note;
    }
  }
}

}  // namespace
}  // namespace glenvor
