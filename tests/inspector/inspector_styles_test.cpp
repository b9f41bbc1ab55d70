// The Inspector's Strain and Plot pages: weights and colours reaching the
// model's styles and records, the colour picker, the picture's opacity, and
// what the canvas then shows.
#include <QTemporaryDir>
#include <QTest>

#include <cfloat>

#include "dialogs/add_beds.h"
#include "digitize/digitizer.h"
#include "inspector_fixture.h"
#include "../support/saved_renders.h"

namespace brevan::inspectortest {
namespace {

// Which records a style row also writes besides its default: None writes none, PreGrowth writes
// beds 1..nbedsStart, Growth writes beds nbedsStart+1..nbeds, and AdHoc writes dBed 1..nDbeds, as
// RecordColors and RecordWeights read them.
enum class Group { None, PreGrowth, Growth, AdHoc };

// One style row of the Inspector: the weight field and colour swatch by object name, with
// accessors to the model values they must reach, so one loop can check every row alike.
struct StyleRow {
  const char* field;
  const char* swatch;
  // Captureless lambdas convert to these plain function pointers, which lets kRows be a constant
  // array of aggregates.
  float* (*weight)(Model&);
  Color* (*color)(Model&);
  Group group;
};

const StyleRow kRows[] = {
    {"TextField17", "Rectangle8", [](Model& m) { return &m.G.strn.normalWeight; },
     [](Model& m) { return &m.G.strn.normalColor; }, Group::None},
    {"TextField18", "Rectangle9", [](Model& m) { return &m.G.strn.fifthWeight; },
     [](Model& m) { return &m.G.strn.fifthColor; }, Group::None},
    {"TextField19", "Rectangle10", [](Model& m) { return &m.G.strn.axesWeight; },
     [](Model& m) { return &m.G.strn.axesColor; }, Group::None},
    {"TextField20", "Rectangle11", [](Model& m) { return &m.G.strn.lnfeWeight; },
     [](Model& m) { return &m.G.strn.lnfeColor; }, Group::None},
    {"TextField10", "Rectangle1", [](Model& m) { return &m.D.preGrowthWeight; },
     [](Model& m) { return &m.D.preGrowthColor; }, Group::PreGrowth},
    {"TextField11", "Rectangle2", [](Model& m) { return &m.D.GrowthStrataWeight; },
     [](Model& m) { return &m.D.GrowthStrataColor; }, Group::Growth},
    {"TextField12", "Rectangle3", [](Model& m) { return &m.D.DefBedsWeight; },
     [](Model& m) { return &m.D.DefBedsColor; }, Group::AdHoc},
    {"TextField13", "Rectangle4", [](Model& m) { return &m.G.Fault.faultWeight; },
     [](Model& m) { return &m.G.Fault.faultColor; }, Group::None},
    {"TextField14", "Rectangle5", [](Model& m) { return &m.D.OFweight; },
     [](Model& m) { return &m.D.OFcolor; }, Group::None},
    {"TextField15", "Rectangle6", [](Model& m) { return &m.G.Fault.zoneWeight; },
     [](Model& m) { return &m.G.Fault.zoneColor; }, Group::None},
    {"TextField16", "Rectangle7", [](Model& m) { return &m.G.Fault.kinkWeight; },
     [](Model& m) { return &m.G.Fault.kinkColor; }, Group::None},
};

// Opens the Inspector and swaps its colour picker for a scripted one, so no modal dialog blocks
// the test and each opening can be counted.
class StyleTest : public InspectorTest {
 protected:
  void SetUp() override {
    InspectorTest::SetUp();
    Command();
    ins->SetColorPicker([this](const QColor& start, QWidget* parent) {
      pickerStarts.push_back(start);
      pickerParent = parent;
      return answer;
    });
  }

  // Presses and releases the mouse on a swatch, as a user does.
  void Pick(ColorSwatch* s, const QColor& choice) {
    // Set before the press, since the swatch opens the picker on the release.
    answer = choice;
    QTest::mousePress(s, Qt::LeftButton);
    QTest::mouseRelease(s, Qt::LeftButton);
  }

  // Model > Add Beds with one new flat row, confirmed.
  void AddGrowthBed() {
    ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelAddBeds")));
    auto* sheet = w->findChild<AddBedsW*>();
    ASSERT_NE(sheet, nullptr);
    // Deleted here so that a second AddGrowthBed call's findChild meets only its own sheet.
    sheet->PushButton3_Action();
    delete sheet;
  }

  // Ad hoc beds as a reader would leave them.
  void TwoAdHocBeds() {
    // Bed 1 lies at y 140 and bed 2 at y 180, each with points at x 100, 200 and 300. Their weight
    // 7 differs from anything typed, so the AdHoc row can show that its records keep their own
    // weight.
    GlobalModule& g = G();
    g.nDbeds = 2;
    g.dbeds = true;
    for (int i = 1; i <= 2; ++i) {
      g.dBed[i].nPts = 3;
      g.dBed[i].color = D().DefBedsColor;
      g.dBed[i].weight = 7.0f;
      for (int j = 1; j <= 3; ++j) g.defBeds(i, j) = {100.0 * j, 100.0 + 40.0 * i};
    }
  }

  // After one AddGrowthBed, nbedsStart 5 and nbeds 6 give five pre-growth colours and one growth
  // colour.
  std::vector<Color> RecordColors(Group group) {
    std::vector<Color> out;
    GlobalModule& g = G();
    if (group == Group::PreGrowth)
      for (Int i = 1; i <= g.nbedsStart; ++i) out.push_back(g.bed[i].color);
    if (group == Group::Growth)
      for (Int i = g.nbedsStart + 1; i <= g.nbeds; ++i) out.push_back(g.bed[i].color);
    if (group == Group::AdHoc)
      for (Int i = 1; i <= g.nDbeds; ++i) out.push_back(g.dBed[i].color);
    return out;
  }
  std::vector<float> RecordWeights(Group group) {
    std::vector<float> out;
    GlobalModule& g = G();
    if (group == Group::PreGrowth)
      for (Int i = 1; i <= g.nbedsStart; ++i) out.push_back(g.bed[i].weight);
    if (group == Group::Growth)
      for (Int i = g.nbedsStart + 1; i <= g.nbeds; ++i) out.push_back(g.bed[i].weight);
    if (group == Group::AdHoc)
      for (Int i = 1; i <= g.nDbeds; ++i) out.push_back(g.dBed[i].weight);
    return out;
  }

  // What the scripted picker returns at its next opening.
  QColor answer;
  // One entry per opening, so its size counts the openings.
  std::vector<QColor> pickerStarts;
  QWidget* pickerParent = nullptr;
};

TEST_F(StyleTest, EachRowWritesItsWeightAndColourAndTheGroupsRecords) {
  AddGrowthBed();
  // The five launch beds plus the one just added.
  ASSERT_EQ(G().nbeds, 6);
  TwoAdHocBeds();
  Model& m = app->model();
  for (const StyleRow& row : kRows) {
    SCOPED_TRACE(row.field);
    // A positive count shows the edit also caused a canvas repaint.
    EXPECT_GT(PaintsAfter([&] { Field(row.field)->setText(QStringLiteral("3.5")); }), 0);
    EXPECT_EQ(*row.weight(m), 3.5f);
    // field[9] is the first digit of the field's number; for "TextField17" it is '1' (0x31),
    // giving 0x123456 + 0x310000 = 0x433456.
    const Color chosen = 0x123456 + static_cast<Color>(row.field[9]) * 0x10000;
    // Cleared so the size check counts only this row's opening.
    pickerStarts.clear();
    EXPECT_GT(PaintsAfter([&] { Pick(Swatch(row.swatch), ToQColor(chosen)); }), 0);
    ASSERT_EQ(pickerStarts.size(), 1u);
    EXPECT_EQ(pickerParent, ins);
    EXPECT_EQ(*row.color(m), chosen);
    EXPECT_EQ(Swatch(row.swatch)->fill(), ToQColor(chosen));
    if (row.group != Group::None) {
      // A group row repaints every record in its group with the chosen colour.
      for (Color c : RecordColors(row.group)) EXPECT_EQ(c, chosen);
      // Ad hoc beds are drawn with the group's weight: their records keep theirs.
      for (float w : RecordWeights(row.group)) EXPECT_EQ(w, row.group == Group::AdHoc ? 7.0f : 3.5f);
    }
  }
  // These counts keep the group loops above from passing on empty ranges.
  EXPECT_EQ(RecordWeights(Group::PreGrowth).size(), 5u);
  EXPECT_EQ(RecordColors(Group::Growth).size(), 1u);
  EXPECT_EQ(RecordColors(Group::AdHoc).size(), 2u);

  // Growth strata added afterwards take the group's style.
  AddGrowthBed();
  // Bed 7, added after the loop, takes the growth default colour and the 3.5 typed into
  // TextField11.
  EXPECT_EQ(G().bed[7].color, D().GrowthStrataColor);
  EXPECT_EQ(G().bed[7].weight, 3.5f);
  // The Strain rows leave every other style alone.
  Field("TextField19")->setText(QStringLiteral("9"));
  // lnfeWeight still holds the loop's 3.5.
  EXPECT_EQ(G().strn.lnfeWeight, 3.5f);
  EXPECT_EQ(G().strn.axesWeight, 9.0f);
}

TEST_F(StyleTest, WeightTextsAreReadLenientlyAsSinglePrecision) {
  struct Case {
    const char* text;
    float stored;
  };
  // Text is read from its numeric prefix: no prefix gives 0, "2.5px" gives 2.5, and magnitudes
  // beyond float, even beyond double as 1e400, are stored as plus or minus FLT_MAX.
  const Case cases[] = {{"abc", 0.0f},         {"", 0.0f},        {"-2", -2.0f},        {"0", 0.0f},
                        {"0.1", 0.1f},         {"2.5px", 2.5f},   {"1e39", FLT_MAX},    {"-1e39", -FLT_MAX},
                        {"1e400", FLT_MAX},    {"3.4e38", 3.4e38f}};
  for (const Case& c : cases) {
    Field("TextField10")->setText(QLatin1String(c.text));
    EXPECT_EQ(D().preGrowthWeight, c.stored) << c.text;
    EXPECT_EQ(G().bed[1].weight, c.stored) << c.text;
    // The typed text is never rewritten to the stored number.
    EXPECT_EQ(Field("TextField10")->text(), QLatin1String(c.text));
  }

  // Typing "2.5" stores 2, 2, then 2.5.
  QLineEdit* normal = Field("TextField17");
  // Cleared before connecting, so the clear's own textChanged is not logged.
  normal->clear();
  std::vector<float> stored;
  // Connected after the Inspector's handler, so Qt runs it second and it sees the value just
  // stored: "2", "2." and "2.5" give 2, 2 and 2.5.
  QObject::connect(normal, &QLineEdit::textChanged, [&] { stored.push_back(G().strn.normalWeight); });
  QTest::keyClicks(normal, QStringLiteral("2.5"));
  EXPECT_EQ(stored, (std::vector<float>{2.0f, 2.0f, 2.5f}));
}

// A cancel answers with an invalid QColor; the swatch's shown colour is then written again over
// the changed default and every pre-growth record.
TEST_F(StyleTest, ACancelledPickerStoresTheShownColourAgain) {
  ColorSwatch* pre = Swatch("Rectangle1");
  const QColor shown = pre->fill();
  // The model moved on meanwhile, unseen by the Inspector.
  D().preGrowthColor = 0xABCDEF;
  // One record differs from the default, so the record check below covers a record that had
  // drifted.
  G().bed[2].color = 0xABCDEF;
  EXPECT_GT(PaintsAfter([&] { Pick(pre, QColor()); }), 0);
  ASSERT_EQ(pickerStarts.size(), 1u);
  EXPECT_EQ(pickerStarts[0], shown);
  EXPECT_EQ(pre->fill(), shown);
  EXPECT_EQ(D().preGrowthColor, FromQColor(shown));
  for (Color c : RecordColors(Group::PreGrowth)) EXPECT_EQ(c, FromQColor(shown));
}

TEST_F(StyleTest, SwatchLooksPressedAndAReleaseAnywhereOpensThePicker) {
  ColorSwatch* s = Swatch("Rectangle6");
  answer = QColor(0x20, 0x40, 0x60);
  QTest::mousePress(s, Qt::LeftButton);
  EXPECT_TRUE(s->pressed());
  EXPECT_TRUE(pickerStarts.empty());
  // The release lands far outside the swatch and still opens the picker.
  QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(-200, 300));  // far outside
  EXPECT_FALSE(s->pressed());
  EXPECT_EQ(pickerStarts.size(), 1u);
  // QColor(0x20, 0x40, 0x60) stored as 0x204060.
  EXPECT_EQ(G().Fault.zoneColor, 0x204060u);
  // The right button does nothing.
  QTest::mouseClick(s, Qt::RightButton);
  EXPECT_EQ(pickerStarts.size(), 1u);
}

// Counts far past the record vectors' sizes: the writes stop at the last existing record, and the
// vectors do not grow.
TEST_F(StyleTest, GroupCountsBeyondTheRecordsWriteOnlyTheRecords) {
  GlobalModule& g = G();
  const size_t beds = g.bed.size(), adHoc = g.dBed.size();
  g.nbedsStart = 30;
  g.nbeds = 45;
  g.nDbeds = 60;
  Field("TextField10")->setText(QStringLiteral("4"));
  Field("TextField11")->setText(QStringLiteral("5"));
  Pick(Swatch("Rectangle1"), QColor(0x010203));
  Pick(Swatch("Rectangle2"), QColor(0x040506));
  Pick(Swatch("Rectangle3"), QColor(0x070809));
  EXPECT_EQ(g.bed.size(), beds);
  EXPECT_EQ(g.dBed.size(), adHoc);
  // The last record is expected to carry the pre-growth values, weight 4 and 0x010203.
  EXPECT_EQ(g.bed[beds - 1].weight, 4.0f);
  EXPECT_EQ(g.bed[beds - 1].color, 0x010203u);
  EXPECT_EQ(g.dBed[adHoc - 1].color, 0x070809u);
  // Puts the counts back to 5, 5 and 0 so they again fit the records.
  g.nbedsStart = 5;
  g.nbeds = 5;
  g.nDbeds = 0;
}

// The colour-fill box is not refilled from the model: after the model is cleared behind it, the
// box stays checked, and the next click stores false.
TEST_F(StyleTest, ColourFillBoxIsTheUsersAlone) {
  EXPECT_GT(PaintsAfter([&] { Box("CheckBox5")->click(); }), 0);
  EXPECT_TRUE(G().strn.colorFill);
  G().strn.colorFill = false;  // not shown by the refill
  Reactivate();
  EXPECT_TRUE(Box("CheckBox5")->isChecked());
  Box("CheckBox5")->click();
  EXPECT_FALSE(G().strn.colorFill);
}

TEST_F(StyleTest, SliderSetsThePicturesOpacityInWholePercent) {
  auto* slider = C<QSlider>("Slider1");
  ScannedPicture& pix = w->view().pix;
  EXPECT_FALSE(slider->isEnabled());
  // Without a picture the slider is disabled and the opacity stays at 50.
  slider->setValue(10);  // no picture: nothing changes
  EXPECT_EQ(pix.opacity, 50.0);
  EXPECT_FALSE(pix.loaded());

  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  pix.image = picture;
  // 37.8 is shown as 37, and the activation stores 37.0 back.
  pix.opacity = 37.8;
  Reactivate();
  EXPECT_TRUE(slider->isEnabled());
  EXPECT_EQ(slider->value(), 37);
  EXPECT_EQ(pix.opacity, 37.0);
  // Both ends and a middle value, each followed by a repaint.
  for (int v : {0, 100, 64}) {
    EXPECT_GT(PaintsAfter([&] { slider->setValue(v); }), 0);
    EXPECT_EQ(pix.opacity, static_cast<double>(v));
  }
}

// Answers Open Picture with the file named.
class PictureFilePrompter : public apptest::ScriptedPrompter {
 public:
  // Ignores parent, caption and filter and returns the file set for the case.
  QString OpenFile(QWidget*, const QString&, const QString&) override { return picture; }
  QString picture;
};

// A picture opened with the Inspector open and not active (File > Open >
// Picture is chosen in the main window) is made at opacity 50, and the
// slider follows it at once: it never shows another setting than the one
// drawn, nor stays greyed over a picture.
TEST_F(StyleTest, SliderFollowsEachPictureOpened) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  PictureFilePrompter files;
  app->SetPrompter(&files);
  auto* slider = C<QSlider>("Slider1");
  const ScannedPicture& pix = w->view().pix;
  struct Case {
    const char* name;
    QSize size;
    int moved;  // where the user then puts the slider
  };
  const Case cases[] = {{"the first picture", {80, 60}, 80}, {"a second picture", {50, 90}, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image(c.size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // Each case gets its own file, 80.png and then 15.png.
    files.picture = dir.filePath(QStringLiteral("%1.png").arg(c.moved));
    ASSERT_TRUE(image.save(files.picture, "PNG"));
    // Making the main window active leaves the Inspector open but not active, as when the command
    // is chosen there.
    w->activateWindow();
    apptest::RunEventsUntil([&] { return w->isActiveWindow(); }, 2000);
    ASSERT_TRUE(w->Dispatch(QStringLiteral("OpenPicture")));
    // Waits up to 60 seconds for the loader to finish.
    ASSERT_TRUE(apptest::RunEventsUntil([&] { return !w->digitizer()->pictureLoader().busy(); }, 60000));
    ASSERT_EQ(QSize(pix.image.size()), c.size) << "the picture was not opened";
    EXPECT_FALSE(ins->isActiveWindow());
    EXPECT_EQ(pix.opacity, 50.0);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(slider->value(), 50);
    // The second case starts from the 80 set here, so its check of 50 shows the new picture resets
    // the slider.
    slider->setValue(c.moved);
    EXPECT_EQ(pix.opacity, static_cast<double>(c.moved));
  }
  // Restores the fixture's prompter before files goes out of scope.
  app->SetPrompter(&prompter);
}

// What the canvas shows: a bed group in its new colour and weight, and the
// picture at both ends of the slider. The pictures are saved for a person to
// look at when the environment asks.
class CanvasShows : public StyleTest {
 protected:
  // Waits for pending paints, then converts to RGB32 so that pixel comparisons see one format.
  QImage Shot(const char* name) {
    apptest::RunEventsFor(50);
    QImage shot = w->Canvas1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    testing::SaveRender(shot, QStringLiteral("inspector-canvas-%1.png").arg(QLatin1String(name)));
    return shot;
  }
  // Counts exact RGB matches, ignoring alpha; blended edge pixels are not counted.
  static int Count(const QImage& img, QRgb rgb) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
    return n;
  }
};

TEST_F(CanvasShows, BedsInTheirNewColourAndWeight) {
  const QImage before = Shot("launch");
  EXPECT_EQ(Count(before, 0xFF0000), 0);
  Pick(Swatch("Rectangle1"), QColor(0xFF0000));
  const QImage thin = Shot("beds-red");
  const int thinRed = Count(thin, 0xFF0000);
  // At weight 1, the launch value, the pre-growth beds already cover more than 1000 red pixels.
  EXPECT_GT(thinRed, 1000);
  Field("TextField10")->setText(QStringLiteral("5"));
  const QImage thick = Shot("beds-red-5");
  EXPECT_GT(Count(thick, 0xFF0000), 3 * thinRed);
  // Zero and negative weights draw nothing.
  for (const char* text : {"0", "-3"}) {
    Field("TextField10")->setText(QLatin1String(text));
    EXPECT_EQ(Count(Shot("beds-none"), 0xFF0000), 0) << text;
  }
  // Weights at the end of the single range are drawn without fault.
  w->view().plot.PlotEllipses = true;
  // 1e39 is stored as FLT_MAX, so the canvas must draw the largest float weights.
  Field("TextField17")->setText(QStringLiteral("1e39"));
  Field("TextField13")->setText(QStringLiteral("1e39"));
  EXPECT_FALSE(Shot("huge-weights").isNull());
}

TEST_F(CanvasShows, PictureAtOpacityZeroAndHundred) {
  ScannedPicture& pix = w->view().pix;
  QImage picture(200, 120, QImage::Format_RGB32);
  picture.fill(QColor(0x2040C0));
  pix.image = picture;
  pix.x = 700;
  pix.y = 200;
  w->view().plot.PlotPicture = true;
  Reactivate();
  auto* slider = C<QSlider>("Slider1");
  // The canvas point for the picture's place (700, 200), shifted by the view's offsets.
  const QPoint centre(700 + w->view().dx, 200 + w->view().dy);
  slider->setValue(100);
  const QImage opaque = Shot("picture-100");
  EXPECT_EQ(opaque.pixel(centre) & 0xFFFFFF, 0x2040C0u);
  slider->setValue(0);
  const QImage clear = Shot("picture-0");
  // At opacity 0 no pixel keeps the picture's exact colour.
  EXPECT_EQ(Count(clear, 0x2040C0), 0);
  EXPECT_NE(clear.pixel(centre) & 0xFFFFFF, 0x2040C0u);
}

}  // namespace
}  // namespace brevan::inspectortest
