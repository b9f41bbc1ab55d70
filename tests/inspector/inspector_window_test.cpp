// The Inspector window through Windows > Inspector: what it shows at the
// first opening and at every activation, closing and showing it again, and
// the Model page's options.
#include <QDir>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>

#include "model/numtext.h"

#include "inspector_fixture.h"
#include "../support/saved_renders.h"

namespace brevan::inspectortest {
namespace {

TEST_F(InspectorTest, FirstCommandShowsTheLaunchStateOverTheMainWindow) {
  const Model before = app->model();
  EXPECT_EQ(w->findChild<Inspector*>(), nullptr);
  ASSERT_NE(Command(), nullptr);
  EXPECT_TRUE(Item()->isChecked());
  EXPECT_TRUE(ins->isVisible());
  EXPECT_TRUE(ins->isActiveWindow());
  EXPECT_EQ(ins->windowTitle(), QStringLiteral("Inspector"));
  EXPECT_EQ(ins->size(), QSize(312, 417));
  EXPECT_EQ(ins->minimumSize(), ins->maximumSize());
  EXPECT_TRUE(ins->windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(ins->parentWidget(), w);
  EXPECT_LE((ins->geometry().center() - w->frameGeometry().center()).manhattanLength(), 40);
  EXPECT_EQ(C<QTabWidget>("TabPanel1")->currentIndex(), 0);
  EXPECT_EQ(C<QTabWidget>("TabPanel1")->tabText(0), QStringLiteral("Model"));

  // Every text, box, button and swatch shows the launch model.
  const std::vector<std::pair<const char*, const char*>> texts = {
      {"TextField7", "1000"}, {"TextField8", "2"},   {"TextField9", "2"},   {"TextField1", "0"},
      {"TextField6", "1"},    {"TextField2", "0.5"}, {"TextField10", "1"},  {"TextField11", "1"},
      {"TextField12", "1"},   {"TextField13", "2"},  {"TextField14", "2"},  {"TextField15", "1"},
      {"TextField16", "1"},   {"TextField17", "1"},  {"TextField18", "1"},  {"TextField19", "1"},
      {"TextField20", "1"}};
  for (auto [name, text] : texts) EXPECT_EQ(Field(name)->text(), QLatin1String(text)) << name;
  const std::vector<std::pair<const char*, bool>> checks = {
      {"CheckBox1", true},     {"CheckBox2", true},     {"CheckBox3", false},    {"CheckBox4", false},
      {"CheckBox5", false},    {"RadioButton2", true},  {"RadioButton1", false}, {"RadioButton3", true},
      {"RadioButton4", false}, {"RadioButton5", false}};
  for (auto [name, on] : checks)
    EXPECT_EQ(C<QAbstractButton>(name)->isChecked(), on) << name;
  const std::vector<std::pair<const char*, QRgb>> fills = {
      {"Rectangle1", 0x000000}, {"Rectangle2", 0xFF8000},  {"Rectangle3", 0x804000},
      {"Rectangle4", 0x000000}, {"Rectangle5", 0x808080},  {"Rectangle6", 0xB3B3B3},
      {"Rectangle7", 0x00B300}, {"Rectangle8", 0xFF0000},  {"Rectangle9", 0x0000FF},
      {"Rectangle10", 0xDD428C}, {"Rectangle11", 0x0080FF}};
  for (auto [name, rgb] : fills) EXPECT_EQ(Swatch(name)->fill(), QColor(rgb)) << name;
  EXPECT_FALSE(C<QSlider>("Slider1")->isEnabled());
  // Showing the launch state stores it again unchanged.
  EXPECT_EQ(app->model(), before);

  // A picture placed meanwhile: the next activation enables the slider at its opacity.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  w->view().pix.image = picture;
  Reactivate();
  EXPECT_TRUE(C<QSlider>("Slider1")->isEnabled());
  EXPECT_EQ(C<QSlider>("Slider1")->value(), 50);
}

TEST_F(InspectorTest, HasTheDesignedControlsAndCaptions) {
  Command();
  std::vector<std::string> names = {"TabPanel1", "GroupBox4", "Label2", "TextField7", "Label3", "TextField8",
                                    "CheckBox1", "Separator1", "Label4", "TextField9", "Label5", "CheckBox2",
                                    "CheckBox3", "GroupBox1", "RadioButton2", "RadioButton1", "TextField1",
                                    "GroupBox3", "RadioButton3", "RadioButton4", "RadioButton5", "TextField6",
                                    "CheckBox4", "TextField2", "CheckBox5", "GroupBox9", "Slider1", "Label25",
                                    "Label26"};
  for (int i = 5; i <= 9; ++i) names.push_back("GroupBox" + std::to_string(i));
  for (int i = 6; i <= 24; ++i) names.push_back("Label" + std::to_string(i));
  for (int i = 10; i <= 20; ++i) names.push_back("TextField" + std::to_string(i));
  for (int i = 1; i <= 11; ++i) names.push_back("Rectangle" + std::to_string(i));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(names.size(), 74u);
  for (const std::string& n : names) EXPECT_EQ(ins->findChildren<QWidget*>(QString::fromStdString(n)).size(), 1) << n;

  auto caption = [&](const char* name) -> QString {
    if (auto* g = ins->findChild<QGroupBox*>(QLatin1String(name))) return g->title();
    if (auto* l = ins->findChild<QLabel*>(QLatin1String(name))) return l->text();
    if (auto* b = ins->findChild<QAbstractButton*>(QLatin1String(name))) return b->text();
    return {};
  };
  const std::vector<std::pair<const char*, const char*>> captions = {
      {"GroupBox4", "New Models"},
      {"GroupBox1", "Backlimb Kinematics"},
      {"GroupBox3", "Tishear Zone"},
      {"RadioButton1", "Similar: Shear  ="},
      {"CheckBox4", "Asymm: HW/Total angle ="},
      {"Label3", "Spacing btwn points on bed:"},
      {"GroupBox8", "Principal Axes && LNFEs"},
      {"CheckBox5", "Color fill by strain magnitude"},
      {"Label14", "Inactive fault(s):"},
      {"Label17", "Weight:"},
      {"Label18", "Color"},
      {"Label25", "transparent"},
      {"Label26", "opaque"}};
  for (auto [name, text] : captions) EXPECT_EQ(caption(name), QLatin1String(text)) << name;
  auto* slider = C<QSlider>("Slider1");
  EXPECT_EQ(slider->minimum(), 0);
  EXPECT_EQ(slider->maximum(), 100);
  EXPECT_EQ(slider->singleStep(), 1);
  EXPECT_EQ(slider->pageStep(), 20);
  EXPECT_FALSE(slider->hasTracking());
  EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
}

}  // namespace
}  // namespace brevan::inspectortest

namespace brevan::inspectortest {
namespace {

TEST_F(InspectorTest, CloseBoxHidesAndTheCommandShowsTheSameWindowAgain) {
  Command();
  Inspector* first = ins;
  C<QTabWidget>("TabPanel1")->setCurrentIndex(2);
  Box("CheckBox5")->click();
  EXPECT_TRUE(G().strn.colorFill);

  EXPECT_FALSE(ins->close());  // the close is cancelled: the window is only hidden
  EXPECT_FALSE(ins->isVisible());
  EXPECT_FALSE(Item()->isChecked());
  EXPECT_EQ(w->findChild<Inspector*>(), first);

  // Changes made elsewhere meanwhile show at the next activation; the
  // colour-fill box keeps its own state.
  G().BedLength = 600;
  G().slipIncr[1] = 5;
  G().parallel = false;
  G().Alpha = 0.5;
  G().strn.colorFill = false;
  Command();
  EXPECT_EQ(ins, first);
  EXPECT_TRUE(Item()->isChecked());
  EXPECT_EQ(C<QTabWidget>("TabPanel1")->currentIndex(), 2);
  EXPECT_TRUE(Box("CheckBox5")->isChecked());
  EXPECT_EQ(Field("TextField7")->text(), QStringLiteral("600"));
  EXPECT_EQ(Field("TextField9")->text(), QStringLiteral("5"));
  EXPECT_TRUE(Radio("RadioButton1")->isChecked());
  // The angle is stored again from the degrees shown.
  const QString degrees = Field("TextField1")->text();
  EXPECT_EQ(degrees.toStdString(), "28.64788975655");  // 0.5 radians
  EXPECT_EQ(G().Alpha, Val(degrees.toStdString()) / kDegPerRad);

  // The command hides a shown window, also through its shortcut typed in the Inspector.
  Item()->trigger();
  EXPECT_FALSE(ins->isVisible());
  EXPECT_FALSE(Item()->isChecked());
  Command();
  ASSERT_TRUE(ins->isVisible());
  Reactivate();
  QTest::keyClick(ins, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(ins->isVisible());
  EXPECT_FALSE(Item()->isChecked());
}

TEST_F(InspectorTest, BedLengthIsCappedByTheSpacingAndFallsBackTo100) {
  Command();
  struct Case {
    const char* spacing;
    const char* length;
    double stored;
  };
  const Case cases[] = {{"1", "2500", 1000}, {"1", "800", 800},   {"-2", "2500", 2000}, {"-2", "1999", 1999},
                        {"0", "50", 100},    {"0", "1e9", 100},   {"2", "", 100},       {"2", "-5", 100},
                        {"2", "abc", 100},   {"2", "0", 100},     {"0.05", "", 100},    {"1e305", "1e306", 1e306}};
  for (const Case& c : cases) {
    Field("TextField8")->setText(QLatin1String(c.spacing));
    Field("TextField7")->setText(QLatin1String(c.length));
    EXPECT_EQ(G().BedPtSpacing, Val(c.spacing)) << c.spacing;
    EXPECT_EQ(G().BedLength, c.stored) << c.spacing << " " << c.length;
    EXPECT_EQ(Field("TextField7")->text(), QLatin1String(c.length));  // the typed text stays
  }

  // A spacing lowered afterwards leaves the length above the new cap ...
  Field("TextField8")->setText(QStringLiteral("2"));
  Field("TextField7")->setText(QStringLiteral("1500"));
  Field("TextField8")->setText(QStringLiteral("1"));
  EXPECT_EQ(G().BedLength, 1500);
  // ... and a length stored elsewhere is capped when a refill changes the
  // field's text, which goes on showing the uncapped number.
  G().BedLength = 5000;
  Reactivate();
  EXPECT_EQ(Field("TextField7")->text(), QStringLiteral("5000"));
  EXPECT_EQ(G().BedLength, 1000);
}

TEST_F(InspectorTest, HugeBedLengthsAreDrawnWithoutFault) {
  Command();
  w->SetChecked(QStringLiteral("PlotEllipses"), true);
  w->view().plot.PlotEllipses = true;
  Field("TextField8")->setText(QStringLiteral("1e305"));
  Field("TextField7")->setText(QStringLiteral("1e306"));
  EXPECT_EQ(G().BedLength, 1e306);
  EXPECT_GT(PaintsAfter([] {}) + PaintsAfter([&] { Field("TextField7")->setText(QStringLiteral("1e307")); }), 0);
  const QImage shot = w->Canvas1->grab().toImage();
  EXPECT_FALSE(shot.isNull());
}

TEST_F(InspectorTest, TrishearFieldButtonsAndTheFactor) {
  Command();
  QLineEdit* factor = Field("TextField6");
  factor->setText(QStringLiteral("3"));
  EXPECT_EQ(G().CenterConc, 3);
  EXPECT_TRUE(G().NormVelField);
  Radio("RadioButton5")->click();
  EXPECT_TRUE(G().NormVelField);
  EXPECT_EQ(G().CenterConc, 3);
  EXPECT_EQ(ins->focusWidget(), factor);
  EXPECT_EQ(factor->selectedText(), QStringLiteral("3"));

  Radio("RadioButton3")->click();  // "Linear field" writes the factor 1
  EXPECT_TRUE(G().NormVelField);
  EXPECT_EQ(G().CenterConc, 1);
  EXPECT_EQ(factor->text(), QStringLiteral("1"));

  factor->setText(QStringLiteral("0.5"));  // stored although "Linear field" stays selected
  EXPECT_TRUE(Radio("RadioButton3")->isChecked());
  EXPECT_EQ(G().CenterConc, 0.5);

  Radio("RadioButton4")->click();  // "Sine field" keeps the factor
  EXPECT_FALSE(G().NormVelField);
  EXPECT_EQ(G().CenterConc, 0.5);
  Radio("RadioButton5")->click();  // read back from the field
  EXPECT_TRUE(G().NormVelField);
  EXPECT_EQ(G().CenterConc, 0.5);

  factor->setText(QStringLiteral("abc"));
  EXPECT_EQ(G().CenterConc, 0);
  Radio("RadioButton4")->click();
  Radio("RadioButton5")->click();
  EXPECT_EQ(G().CenterConc, 0);

  // The refill selects the button that the stored field calls for.
  struct Case {
    bool norm;
    double factor;
    const char* selected;
  };
  for (const Case& c : {Case{true, 1, "RadioButton3"}, Case{true, 0.5, "RadioButton5"},
                        Case{false, 1, "RadioButton4"}, Case{false, 3, "RadioButton4"}}) {
    G().NormVelField = c.norm;
    G().CenterConc = c.factor;
    Reactivate();
    EXPECT_TRUE(Radio(c.selected)->isChecked()) << c.selected << " " << c.factor;
    EXPECT_EQ(G().NormVelField, c.norm);
    EXPECT_EQ(G().CenterConc, c.factor);
  }
}

TEST_F(InspectorTest, BacklimbKinematicsAndTheShearAngle) {
  Command();
  QLineEdit* angle = Field("TextField1");
  angle->setText(QStringLiteral("10"));
  EXPECT_EQ(G().Alpha, 10 / 57.2957795131);
  Radio("RadioButton1")->click();
  EXPECT_FALSE(G().parallel);
  EXPECT_EQ(G().Alpha, 10 / 57.2957795131);
  EXPECT_EQ(ins->focusWidget(), angle);
  EXPECT_EQ(angle->selectedText(), QStringLiteral("10"));
  QTest::keyClicks(angle, QStringLiteral("45"));  // replaces the selected text
  EXPECT_EQ(angle->text(), QStringLiteral("45"));
  EXPECT_EQ(G().Alpha, 45 / 57.2957795131);

  Field("TextField9")->setFocus();
  Radio("RadioButton2")->click();
  EXPECT_TRUE(G().parallel);
  EXPECT_EQ(G().Alpha, 45 / 57.2957795131);
  EXPECT_EQ(ins->focusWidget(), Field("TextField9"));  // no focus move
}

TEST_F(InspectorTest, SlipIncrementWritesOnlyTheFirstEntry) {
  Command();
  for (int i = 2; i <= 100; ++i) G().slipIncr[i] = 0.5 * i;
  const auto before = G().slipIncr;
  Field("TextField9")->setText(QStringLiteral("-3"));
  EXPECT_EQ(G().slipIncr[1], -3);
  for (int i = 2; i <= 100; ++i) EXPECT_EQ(G().slipIncr[i], before[i]) << i;
}

// Options unlike the launch model's; two of them a handler would change if it
// ran: the bed length is above its cap, and the angle does not come back bit
// for bit from its degrees.
void SetUnusualOptions(GlobalModule& g) {
  g.BedPtSpacing = 0.5;
  g.BedLength = 1000;  // cap 500
  g.slipIncr[1] = -2;
  g.ClipGrowth = false;
  g.calcStrain = false;
  g.plotPP = true;
  g.parallel = false;
  g.Alpha = 0.07;
  g.NormVelField = true;
  g.CenterConc = 0.1 + 0.7;
  g.AsymmTS = true;
  g.HWpercent = 0.25;
}

TEST_F(InspectorTest, ModelPageIsGreyedButShowsTheModelWhileAGridSearchHoldsIt) {
  SetUnusualOptions(G());
  ASSERT_NE(Val(Str(kDegPerRad * G().Alpha)) / kDegPerRad, G().Alpha);
  w->SetModelHeld(true);

  // Opened for the first time during the search, the Inspector shows the
  // model on its greyed page and writes nothing back.
  const GlobalModule held = G();
  ASSERT_NE(Command(), nullptr);
  QWidget* modelPage = ins->TabPanel1->widget(0);
  EXPECT_FALSE(modelPage->isEnabled());
  EXPECT_TRUE(ins->TabPanel1->widget(1)->isEnabled());
  EXPECT_TRUE(ins->TabPanel1->widget(2)->isEnabled());
  auto expectShown = [&](const GlobalModule& g) {
    const std::vector<std::pair<const char*, double>> texts = {
        {"TextField7", g.BedLength},  {"TextField8", g.BedPtSpacing},        {"TextField9", g.slipIncr[1]},
        {"TextField1", kDegPerRad * g.Alpha}, {"TextField6", g.CenterConc}, {"TextField2", g.HWpercent}};
    for (auto [name, value] : texts) EXPECT_EQ(Field(name)->text(), QString::fromStdString(Str(value))) << name;
    const std::vector<std::pair<const char*, bool>> checks = {
        {"CheckBox1", g.ClipGrowth},   {"CheckBox2", g.calcStrain}, {"CheckBox3", g.plotPP},
        {"CheckBox4", g.AsymmTS},      {"RadioButton2", g.parallel}, {"RadioButton1", !g.parallel},
        {"RadioButton3", g.NormVelField && g.CenterConc == 1.0},
        {"RadioButton5", g.NormVelField && g.CenterConc != 1.0}, {"RadioButton4", !g.NormVelField}};
    for (auto [name, on] : checks) EXPECT_EQ(C<QAbstractButton>(name)->isChecked(), on) << name;
  };
  expectShown(held);
  EXPECT_TRUE(G() == held);

  // Typing reaches no option, and each activation shows the model as it is
  // now, still without writing it back over the search's outcome.
  QTest::keyClicks(Field("TextField9"), QStringLiteral("7"));
  G().slipIncr[1] = 0.1 + 0.2;
  G().CenterConc = 0.1 + 0.6;
  G().parallel = true;
  const GlobalModule outcome = G();
  Reactivate();
  expectShown(outcome);
  EXPECT_TRUE(G() == outcome);
  // The style pages go on as before.
  Field("TextField13")->setText(QStringLiteral("3"));
  EXPECT_EQ(G().Fault.faultWeight, 3.0f);

  // Hidden and shown again during the search: the same.
  G().BedLength = 700;
  Item()->trigger();
  ASSERT_FALSE(ins->isVisible());
  Command();
  const GlobalModule shownAgain = G();
  expectShown(shownAgain);
  EXPECT_EQ(G().BedLength, 700);

  // Given back, the page is editable and shows the model as the search left it.
  w->SetModelHeld(false);
  EXPECT_TRUE(modelPage->isEnabled());
  expectShown(G());
  Field("TextField9")->setText(QStringLiteral("4"));
  EXPECT_EQ(G().slipIncr[1], 4.0);

  // An Inspector made while the model is held starts greyed.
  w->SetModelHeld(true);
  Inspector other(InspectorHooks{&app->model(), {}, {}, {}, {}, [] { return true; }, {}});
  EXPECT_FALSE(other.TabPanel1->widget(0)->isEnabled());
  w->SetModelHeld(false);
}

TEST_F(InspectorTest, AsymmetryBoxAndTheHangingWallShare) {
  Command();
  const GlobalModule before = G();
  QLineEdit* share = Field("TextField2");
  Field("TextField9")->setFocus();
  Box("CheckBox4")->click();
  EXPECT_TRUE(G().AsymmTS);
  EXPECT_EQ(ins->focusWidget(), share);
  EXPECT_EQ(share->selectedText(), QStringLiteral("0.5"));
  QTest::keyClicks(share, QStringLiteral("0.3"));
  EXPECT_EQ(G().HWpercent, 0.3);  // the typed share is kept
  // Nothing of the zone's geometry is recomputed.
  EXPECT_EQ(G().HWgamma, before.HWgamma);
  EXPECT_EQ(G().FWgamma, before.FWgamma);
  EXPECT_EQ(G().hwbSlope, before.hwbSlope);
  EXPECT_EQ(G().fwbSlope, before.fwbSlope);

  Field("TextField8")->setFocus();
  Box("CheckBox4")->click();
  EXPECT_FALSE(G().AsymmTS);
  EXPECT_EQ(ins->focusWidget(), Field("TextField8"));

  share->setText(QStringLiteral("abc"));
  EXPECT_EQ(G().HWpercent, 0);
  // Shown again at the next activation.
  G().HWpercent = 0.25;
  Reactivate();
  EXPECT_EQ(share->text(), QStringLiteral("0.25"));
}

TEST_F(InspectorTest, CheckBoxesStoreTheirOptionsAndTheCanvasIsRedrawn) {
  Command();
  struct Case {
    const char* box;
    bool GlobalModule::*flag;
  };
  for (const Case& c : {Case{"CheckBox1", &GlobalModule::ClipGrowth}, Case{"CheckBox2", &GlobalModule::calcStrain},
                        Case{"CheckBox3", &GlobalModule::plotPP}}) {
    const bool was = G().*c.flag;
    EXPECT_GT(PaintsAfter([&] { Box(c.box)->click(); }), 0) << c.box;
    EXPECT_EQ(G().*c.flag, !was) << c.box;
    Box(c.box)->click();
    EXPECT_EQ(G().*c.flag, was) << c.box;
  }
  // The other Model options ask for a repaint as well.
  EXPECT_GT(PaintsAfter([&] { Field("TextField7")->setText(QStringLiteral("700")); }), 0);
  EXPECT_GT(PaintsAfter([&] { Radio("RadioButton1")->click(); }), 0);
}

// Answers the file dialogs with one path.
class OnePathPrompter : public apptest::ScriptedPrompter {
 public:
  QString OpenFile(QWidget*, const QString&, const QString&) override { return path; }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return path; }
  QString path;
};

TEST_F(InspectorTest, OptionsTheModelFileCarriesComeBackWithAnImport) {
  OnePathPrompter files;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  files.path = QDir(dir.path()).filePath(QStringLiteral("options.txt"));
  app->SetPrompter(&files);
  Command();

  Radio("RadioButton1")->click();
  Field("TextField1")->setText(QStringLiteral("30"));
  Field("TextField7")->setText(QStringLiteral("800"));
  Box("CheckBox3")->click();
  Field("TextField9")->setText(QStringLiteral("3"));
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));

  Radio("RadioButton2")->click();
  Field("TextField1")->setText(QStringLiteral("0"));
  Field("TextField7")->setText(QStringLiteral("1000"));
  Box("CheckBox3")->click();
  Field("TextField9")->setText(QStringLiteral("2"));
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  EXPECT_TRUE(files.messages.isEmpty()) << files.messages.join(QStringLiteral("; ")).toStdString();

  Reactivate();
  EXPECT_TRUE(Radio("RadioButton1")->isChecked());
  EXPECT_FALSE(G().parallel);
  EXPECT_EQ(Field("TextField1")->text().toStdString(), "30");
  EXPECT_EQ(Field("TextField7")->text(), QStringLiteral("800"));
  EXPECT_EQ(G().BedLength, 800);
  EXPECT_TRUE(Box("CheckBox3")->isChecked());
  EXPECT_TRUE(G().plotPP);
  EXPECT_EQ(Field("TextField9")->text(), QStringLiteral("3"));
  EXPECT_EQ(G().slipIncr[1], 3);
}

// The three pages as they look, for a person to check when the environment
// asks.
TEST_F(InspectorTest, PagesRenderToPictures) {
  Command();
  auto* tabs = C<QTabWidget>("TabPanel1");
  for (int page = 0; page < 3; ++page) {
    tabs->setCurrentIndex(page);
    QImage shot = ins->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(312, 417) * shot.devicePixelRatio());
    testing::SaveRender(shot, QStringLiteral("inspector-%1.png").arg(tabs->tabText(page)));
  }
}

}  // namespace
}  // namespace brevan::inspectortest
