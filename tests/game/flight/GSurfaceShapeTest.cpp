// Shape keywords and coefficient tables of the surfaces.
#include <gtest/gtest.h>

#include "game/flight/GSurface.h"

namespace game {
namespace {

using S = TSurfaceShapeType;

// Runs the static lookups of GSurface that turn a keyword into a shape, a shape into drag and lift
// coefficients, and a behaviour setting into a laminar or non-laminar choice. Keywords and
// coefficients are table-driven: each row holds an input with its expected results, and the test
// body passes it to the lookup. Parent and default values are handed in as arguments, so no engine
// or scene is needed.
struct KeywordCase {
  const char* text;
  S shape;
  int end;
};

class ShapeKeywordTest : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(ShapeKeywordTest, FirstMatchingGroupWins) {
  const KeywordCase& c = GetParam();
  // Starts at -1 so that a miss is visible: the lookup must set it to 0 and return the fallback,
  // here cube.
  int end = -1;
  EXPECT_EQ(GSurface::shapeTypeFromParameterReturnEndPosition(c.text, S::cube, end), c.shape)
      << c.text;
  // The end is the offset just past the matched keyword, counted from the start of the text. In
  // "my_naca_profile" the match begins at 3 and is 12 long, giving 15; in "naca2412" it stops at
  // 4, before the digits.
  EXPECT_EQ(end, c.end) << c.text;
}

// Several keywords contain a shorter one, so the order of the tests inside the lookup matters:
// "halfsphere" must not be taken for "sphere", nor "npleqh" for "npleq".
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeKeywordTest,
    ::testing::Values(
        KeywordCase{"npleqh", S::npleqh_profile, 6}, KeywordCase{"npleq", S::npleq_profile, 5},
        KeywordCase{"nplech", S::nplech_profile, 6}, KeywordCase{"nplec", S::nplec_profile, 5},
        KeywordCase{"halfsphere", S::halfsphere, 10}, KeywordCase{"sphere", S::sphere, 6},
        KeywordCase{"longcylinder", S::long_cylinder, 12},
        KeywordCase{"short_cylinder", S::short_cylinder, 14},
        KeywordCase{"cylinder", S::cylinder, 8},
        KeywordCase{"halfstreamline", S::half_streamline, 14},
        KeywordCase{"streamline", S::streamline, 10},
        KeywordCase{"my_naca_profile", S::naca_profile, 15},
        KeywordCase{"naca2412", S::naca_profile, 4},
        KeywordCase{"airplane_wing", S::plane, 8},  // "plane" is tested early
        KeywordCase{"parent", S::parent_shape, 6}, KeywordCase{"default", S::default_shape, 7},
        KeywordCase{"custom", S::custom_shape, 6},
        KeywordCase{"cambered_plate", S::cambered_plate, 14}, KeywordCase{"horten", S::horten, 6},
        KeywordCase{"NACA", S::cube, 0},  // case-sensitive: nothing found
        KeywordCase{"", S::cube, 0}));

// Expected results for one shape; liftH and liftV come from two separate lookups, whose names end
// in H and V.
struct CoefficientCase {
  S shape;
  float drag, liftH, liftV;
};

class ShapeCoefficientTest : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(ShapeCoefficientTest, TableValues) {
  const CoefficientCase& c = GetParam();
  const std::string none;
  // The last two arguments are the surface's own coefficient, 5, and the default, which is 1 for
  // drag, 0 for liftH and 0.1 for liftV. custom_shape returns the first and default_shape the
  // second, while parent_shape takes the value of the plane passed as parent.
  EXPECT_FLOAT_EQ(GSurface::dragFromTSurfaceShapeTypeV(c.shape, none, S::plane, none, 5, 1),
                  c.drag);
  EXPECT_FLOAT_EQ(GSurface::liftFromTSurfaceShapeTypeH(c.shape, none, S::plane, none, 5, 0),
                  c.liftH);
  EXPECT_FLOAT_EQ(GSurface::liftFromTSurfaceShapeTypeV(c.shape, none, S::plane, none, 5, 0.1f),
                  c.liftV);
}

// unknown and 99, a value outside the listed shapes, give the same results as default_shape, so a
// bad shape number still yields usable coefficients.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeCoefficientTest,
    ::testing::Values(
        CoefficientCase{S::plane, 1.15f, 0, 0}, CoefficientCase{S::sphere, 0.47f, 0, 0},
        CoefficientCase{S::halfsphere, 0.74f, 0, 0}, CoefficientCase{S::cone, 0.47f, 0, 0},
        CoefficientCase{S::cube, 1.05f, 0, 0}, CoefficientCase{S::rhombus, 0.8f, 0, 0},
        CoefficientCase{S::long_cylinder, 0.47f, 0, 0}, CoefficientCase{S::streamline, 1.15f, 0, 0},
        CoefficientCase{S::half_streamline, 1.15f, 0.08f, 0},
        CoefficientCase{S::naca_profile, 1.15f, 0, 0},
        CoefficientCase{S::tsagib_profile, 1.15f, 0.08f, 0},
        CoefficientCase{S::rosner_profile, 1.15f, 0.08f, 0}, CoefficientCase{S::wedge, 0.8f, 0, 0},
        CoefficientCase{S::custom_shape, 5, 5, 5},
        CoefficientCase{S::parent_shape, 1.15f, 0, 0},  // the parent is a plane
        CoefficientCase{S::default_shape, 1, 0, 0.1f}, CoefficientCase{S::unknown, 1, 0, 0.1f},
        CoefficientCase{static_cast<S>(99), 1, 0, 0.1f}));

TEST(ShapeCoefficients, ParentThatIsItselfParentGivesTheDefault) {
  const std::string none;
  // The parent is followed one level only: a parent that is itself parent_shape ends at the
  // default, 1, while a custom parent gives the coefficient passed in, 5.
  EXPECT_FLOAT_EQ(
      GSurface::dragFromTSurfaceShapeTypeV(S::parent_shape, none, S::parent_shape, none, 5, 1), 1);
  EXPECT_FLOAT_EQ(
      GSurface::dragFromTSurfaceShapeTypeV(S::parent_shape, none, S::custom_shape, none, 5, 1), 5);
}

TEST(SurfaceBehaviour, DefaultAndParentResolve) {
  using B = TSurfaceBehaviourType;
  // The arguments are the surface's own setting, its parent's and the default. default_behaviour
  // picks the third and parent_behaviour the second.
  EXPECT_EQ(GSurface::behaviourFromTSurfaceBehaviourType(B::default_behaviour, B::laminar_analysis,
                                                         B::non_laminar_analysis),
            B::non_laminar_analysis);
  EXPECT_EQ(GSurface::behaviourFromTSurfaceBehaviourType(B::parent_behaviour, B::laminar_analysis,
                                                         B::non_laminar_analysis),
            B::laminar_analysis);
  // A concrete setting of the surface's own wins over both of the others.
  EXPECT_EQ(GSurface::behaviourFromTSurfaceBehaviourType(B::non_laminar_analysis,
                                                         B::laminar_analysis, B::default_behaviour),
            B::non_laminar_analysis);
  EXPECT_TRUE(GSurface::laminarFromTSurfaceBehaviourType(B::laminar_analysis));
  // An unresolved parent_behaviour counts as not laminar, so a setting has to be resolved against
  // its parent before this question is asked.
  EXPECT_FALSE(GSurface::laminarFromTSurfaceBehaviourType(B::parent_behaviour));
}

}  // namespace
}  // namespace game
