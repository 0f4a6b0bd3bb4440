/*
 * Checks the track data, the walls and waypoints built from it, and the refusal of broken assets.
 * The data tests measure waypoints, grid, finish line and centreline as plain geometry, with Ahead
 * and Aside giving positions relative to the line. The top-speed tests build the track, then use
 * Launch to throw one car again and again at the fastest step length the model allows. The asset
 * tests spoil one field of the City track at a time and read the error text from MakeTrack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "CarRig.h"
#include "content/tracks/TrackBuilder.h"
#include "content/tracks/TrackData.h"
#include "support/TestWorld.h"

namespace {

using content::tracks::LoadTrack;
using content::tracks::MakeTrack;
using content::tracks::TrackData;
using engine::Vec3;

float PathLength(const std::vector<Vec3>& closed) {
  float length = 0;
  for (size_t i = 0; i < closed.size(); ++i) length += Vec3::Distance(closed[i], closed[(i + 1) % closed.size()]);
  return length;
}

// Signed distance ahead of the line, and sideways from its centre.
float Ahead(const TrackData& t, Vec3 p) {
  return Vec3::Dot(p - t.finishLine.center, t.finishLine.rotation * Vec3::Forward());
}
float Aside(const TrackData& t, Vec3 p) {
  return Vec3::Dot(p - t.finishLine.center, t.finishLine.rotation * Vec3::Right());
}

float DistanceToCentreline(const TrackData& t, Vec3 p) {
  float best = 1e9f;
  // Measures to the points, not the segments between them, so it can read slightly high, which
  // makes the upper limit in the grid test stricter.
  for (const Vec3& c : t.centreline) best = std::min(best, Vec3::Distance(c, p));
  return best;
}

class VehicleTrack : public ::testing::TestWithParam<std::string_view> {
 protected:
  support::TestWorld world;
  // Declared after the world, so that one exists while the track loads.
  TrackData track = LoadTrack(GetParam());
};

TEST_P(VehicleTrack, WaypointsCloseTheCircuitEvenly) {
  const auto& w = track.waypoints;
  ASSERT_GE(w.size(), 20u);
  // With 2000 m and 100 waypoints the mean is 20, and each gap must lie between 16 and 24. Gaps
  // are straight chords, so they come out shorter than the course on bends.
  const float mean = PathLength(track.centreline) / static_cast<float>(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(w[i].radius, 4.0f);
    EXPECT_GT(w[i].targetSpeed, 0.0f);
    const float gap = Vec3::Distance(w[i].position, w[(i + 1) % w.size()].position);
    EXPECT_GT(gap, 2 * w[i].radius);  // circles never overlap: one waypoint at a time
    EXPECT_NEAR(gap, mean, mean * 0.2f);
  }
}

TEST_P(VehicleTrack, LineLiesBetweenTheLastWaypointAndWaypointZero) {
  const Vec3 last = track.waypoints.back().position;
  const Vec3 first = track.waypoints.front().position;
  EXPECT_LT(Ahead(track, last), 0.0f);
  EXPECT_GT(Ahead(track, first), 0.0f);
  // Finds where the straight path between the two waypoints crosses the line. With last 6 m behind
  // and first 14 m ahead, k is -6 / (-6 - 14) = 0.3.
  const float k = Ahead(track, last) / (Ahead(track, last) - Ahead(track, first));
  const Vec3 cut = last + (first - last) * k;
  EXPECT_LT(std::abs(Aside(track, cut)), track.finishLine.width / 2);
  EXPECT_FLOAT_EQ(track.finishLine.width, track.width);
  EXPECT_NEAR(Vec3::Distance(track.finishLine.left, track.finishLine.right), track.width, 1e-3f);
}

TEST_P(VehicleTrack, GridOfNineOrMoreBehindTheLineInOrder) {
  const auto& slots = track.startSlots;
  ASSERT_GE(slots.size(), 9u);
  const auto& first = track.waypoints.front();
  float previous = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE(i);
    const Vec3 p = slots[i].position;
    EXPECT_LT(Ahead(track, p), -4.0f);
    // The small tolerance lets two slots share a row; a slot clearly ahead of the one before it
    // fails.
    EXPECT_LT(Ahead(track, p), previous + 1e-3f);  // pole first, then further back
    previous = Ahead(track, p);
    EXPECT_GT(Vec3::Distance(p, first.position), first.radius);
    // Keeps each slot's centre over 2 m from the track edge: on a 16 m track, within 6 m of the
    // centreline.
    EXPECT_LT(DistanceToCentreline(track, p), track.width / 2 - 2);
    const Vec3 facing = slots[i].rotation * Vec3::Forward();
    EXPECT_GT(Vec3::Dot(facing, track.finishLine.rotation * Vec3::Forward()), 0.95f);
    for (size_t j = 0; j < i; ++j) EXPECT_GT(Vec3::Distance(p, slots[j].position), 5.0f);
  }
}

TEST_P(VehicleTrack, CourseNeverFoldsOntoItself) {
  const auto& c = track.centreline;
  const size_t n = c.size();
  std::vector<float> along(n, 0);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec3::Distance(c[i - 1], c[i]);
  const float length = PathLength(c);
  float closest = 1e9f;
  for (size_t i = 0; i < n; i += 2)
    for (size_t j = i + 1; j < n; j += 2) {
      // Takes the shorter way round the loop: points at 50 m and 950 m of a 1000 m course are 100
      // m apart. Close neighbours along the course are near by nature, so pairs within four widths
      // are skipped.
      const float apart = std::min(along[j] - along[i], length - (along[j] - along[i]));
      if (apart > 4 * track.width) closest = std::min(closest, Vec3::Distance(c[i], c[j]));
    }
  EXPECT_GT(closest, 2 * track.width + 4);  // walls of different stretches stay apart
}

TEST_P(VehicleTrack, BuildsContainerSlotsAndWalls) {
  const auto objects = content::tracks::BuildTrack(track);
  world.Frames(1);
  ASSERT_TRUE(objects.container);
  ASSERT_EQ(objects.container->Count(), static_cast<int>(track.waypoints.size()));
  for (int i = 0; i < objects.container->Count(); ++i) {
    const auto& w = objects.container->At(i);
    EXPECT_EQ(w.position(), track.waypoints[static_cast<size_t>(i)].position);
    EXPECT_FLOAT_EQ(w.radius, track.waypoints[static_cast<size_t>(i)].radius);
    EXPECT_FLOAT_EQ(w.targetSpeed, track.waypoints[static_cast<size_t>(i)].targetSpeed);
  }
  EXPECT_EQ(objects.fastWaypoints.size() + objects.slowWaypoints.size(), track.waypoints.size());
  EXPECT_FALSE(objects.slowWaypoints.empty());
  ASSERT_EQ(objects.startSlots.size(), track.startSlots.size());
  EXPECT_EQ(objects.startSlots[3]->transform().position(), track.startSlots[3].position);
  EXPECT_EQ(objects.root->GetComponentsInChildren<engine::BoxCollider>().size(), track.walls.size());
}

// As fast as any car goes: the car model never moves a body more than 1.9 m a step.
// Guards the continuous collision of the physics (a car sliding sideways that fast would
// pass a wall without it).
constexpr float kFastestStep = 1.9f;

struct Counter : engine::Component {
  int entered = 0;
  void OnTriggerEnter(engine::Collider& /*other*/) override { ++entered; }
};

vehicle_rig::Car FlatOutCar(Vec3 at) {
  auto car = vehicle_rig::MakeCar(at);
  car.controller->gears.back().maxSpeed = 460;
  car.controller->SetInput({1, 0, 0, 0, 0, 1});
  return car;
}

void Launch(vehicle_rig::Car& car, Vec3 from, Vec3 heading, Vec3 facing) {
  car.object->transform().SetPositionAndRotation(from, engine::Quat::LookRotation(facing));
  // The heading must have unit length. With a 0.02 s step, 1.9 m a step is 95 m/s. It may differ
  // from facing, which is how a sideways slide is set up.
  car.body->SetVelocity(heading * (kFastestStep / engine::Time::fixedDeltaTime()));
  // Removes spin left from the last crash, which would turn the reused car.
  car.body->SetAngularVelocity(0);
}

TEST_P(VehicleTrack, NoCarAtTopSpeedPassesAWall) {
  content::tracks::BuildTrack(track);
  auto car = FlatOutCar(track.startSlots[0].position);
  world.Frames(1);
  for (size_t i = 0; i < track.walls.size(); ++i) {
    const auto& wall = track.walls[i];
    const Vec3 along = wall.rotation * Vec3::Forward();
    Vec3 inward = wall.rotation * Vec3::Right();
    Vec3 nearest = track.centreline.front();
    for (const Vec3& c : track.centreline)
      if (Vec3::Distance(c, wall.center) < Vec3::Distance(nearest, wall.center)) nearest = c;
    // The wall's right may point off the track. Flipping it toward the nearest centreline point
    // makes inward positive on the road side, which the check below relies on.
    if (Vec3::Dot(nearest - wall.center, inward) < 0) inward = inward * -1.0f;
    // Head-on, at about 27 and 45 degrees, and sliding sideways out of a spin.
    const struct {
      float slant;
      bool sideways;
    } approaches[] = {{0, false}, {0.5f, false}, {1, false}, {0, true}, {1, true}};
    for (const auto& [slant, sideways] : approaches) {
      SCOPED_TRACE("wall " + std::to_string(i) + " slant " + std::to_string(slant) + (sideways ? " sideways" : ""));
      const Vec3 heading = (inward * -1.0f + along * slant).Normalized();
      // Starts spread over one step's travel, so that some first touch comes as deep as any can.
      for (int phase = 0; phase < 4; ++phase) {
        // Gives starts of 8, 8.475, 8.95 and 9.425 m; from the last, the wall is about five steps
        // away, well within 12 frames.
        const float start = 8 + kFastestStep * static_cast<float>(phase) / 4;
        // Swapping the ground axes turns the heading a quarter turn: (0, 0, 1) gives a facing of
        // (1, 0, 0).
        Launch(car, wall.center - heading * start, heading, sideways ? Vec3{heading.z, 0, -heading.x} : heading);
        for (int frame = 0; frame < 12; ++frame) {
          world.Frames(1);
          const Vec3 rel = car.position() - wall.center;
          // A car that has slid past the wall's end is beyond what this wall covers, so its side
          // says nothing.
          if (std::abs(Vec3::Dot(rel, along)) > wall.length / 2) continue;
          ASSERT_GT(Vec3::Dot(rel, inward), 0.0f) << "through the wall at frame " << frame << ", start " << start;
        }
      }
    }
  }
}

TEST_P(VehicleTrack, NoCarAtTopSpeedMissesTheLine) {
  const auto& line = track.finishLine;
  const Vec3 forward = line.rotation * Vec3::Forward();
  const Vec3 right = line.rotation * Vec3::Right();
  engine::Ref<Counter> counter;
  {
    engine::BuildScope build;
    auto go = engine::CreateGameObject("StartFinishLine");
    go->transform().SetPositionAndRotation(line.center, line.rotation);
    auto box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {line.width, 4, line.depth};
    counter = go->AddComponent<Counter>();
  }
  content::tracks::BuildTrack(track);
  auto car = FlatOutCar(track.startSlots[0].position);
  world.Frames(1);
  for (const float side : {-0.4f, 0.0f, 0.4f}) {
    SCOPED_TRACE(side);
    counter->entered = 0;
    // Twenty metres is about eleven steps at 1.9 m, and the 0.4 offsets keep a tenth of the width
    // clear at either end of the line.
    Launch(car, line.center + right * (side * line.width) - forward * 20.0f, forward, forward);
    world.Frames(20);
    // Zero would mean the car jumped over the box between steps, two that one pass was counted
    // twice.
    EXPECT_EQ(counter->entered, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Tracks, VehicleTrack, ::testing::ValuesIn(content::tracks::kTrackNames),
                         [](const auto& caseInfo) { return std::string(caseInfo.param); });

TEST(VehicleTracks, FourDistinctCircuits) {
  support::TestWorld world;
  std::set<std::string> names;
  std::set<long> lengths;
  for (auto name : content::tracks::kTrackNames) {
    const TrackData t = LoadTrack(name);
    EXPECT_EQ(t.name, name);
    names.insert(t.name);
    // Lengths are compared in tens of metres, so 2341 m and 2344 m would both become 234 and count
    // as the same.
    lengths.insert(std::lround(PathLength(t.centreline) / 10));
  }
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(lengths.size(), 4u);
}

TEST(VehicleTracks, WallsStopACarLeavingTheTrack) {
  support::TestWorld world;
  const TrackData track = LoadTrack("City");
  content::tracks::BuildTrack(track);
  // On the main straight, heading straight for the left wall.
  const Vec3 start = track.finishLine.center;
  const Vec3 left = (track.finishLine.left - track.finishLine.center).Normalized();
  auto car = vehicle_rig::MakeCar(start, engine::Quat::LookRotation(left));
  car.controller->SetInput({1, 0, 0, 0, 0, 0});
  world.Seconds(4);
  EXPECT_LT(Vec3::Dot(car.position() - start, left), track.width / 2);
}

struct BadAsset {
  const char* name;
  const char* field;
  // A null value means the field is erased from the asset, not set to null.
  engine::Json value;
  const char* mentions;  // the error says what is wrong
};
void PrintTo(const BadAsset& c, std::ostream* os) { *os << c.name; }

class VehicleTrackAsset : public ::testing::TestWithParam<BadAsset> {};

// `n` control points round a circle of `radius` metres.
engine::Json Circle(int n, double radius) {
  engine::Json points = engine::Json::array();
  for (int i = 0; i < n; ++i) {
    // Dividing by n stops one step short of a full turn, so the first point is not repeated: n = 4
    // gives 0, 90, 180 and 270 degrees.
    const double a = 2 * 3.14159265358979 * i / n;
    points.push_back({radius * std::sin(a), radius * std::cos(a)});
  }
  return points;
}

TEST_P(VehicleTrackAsset, RefusedWithItsName) {
  support::TestWorld world;
  engine::Json asset = engine::LoadJsonAsset("tracks/assets/City.json");
  if (GetParam().value.is_null())
    asset.erase(GetParam().field);
  else
    asset[GetParam().field] = GetParam().value;
  try {
    MakeTrack(asset);
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    // MakeTrack gets no file name, so City must come from the asset itself. Another exception type
    // isn't caught here and fails the test.
    EXPECT_NE(std::string(e.what()).find("City"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().mentions), std::string::npos) << e.what();
  }
}

// 1e39 is finite as a double but beyond float range; 2.7 slots must be refused, not cut to 2;
// radius 3.5 is under the 4 m the waypoint test demands. The two 3000 m circles are about equally
// long, near 18.8 km, but 5000 points must fail on the count of control points and 64 points on
// the number of waypoints. The 9000 m circle, over 50 km round, must fail on its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleTrackAsset,
    ::testing::Values(
        BadAsset{"MissingWidth", "width", nullptr, "width"},
        BadAsset{"SmallRadius", "waypointRadius", 3.5, "waypointRadius"},
        BadAsset{"RadiusOverlaps", "waypointSpacing", 10, "waypointSpacing"},
        BadAsset{"FewPoints", "controlPoints", engine::Json::parse("[[0,0],[0,50],[50,50]]"), "control points"},
        BadAsset{"PointNotPair", "controlPoints", engine::Json::parse("[[0,0],[0,50],[50,50],[7]]"), "control point"},
        BadAsset{"WrongType", "gridSlots", "ten", "gridSlots"},
        BadAsset{"PointsNotAList", "controlPoints", 7, "controlPoints"},
        BadAsset{"InfiniteWidth", "width", 1e39, "width"},
        BadAsset{"FarPoint", "controlPoints", engine::Json::parse("[[0,0],[0,1e30],[50,50],[50,0]]"), "control point"},
        BadAsset{"FractionalSlots", "gridSlots", 2.7, "gridSlots"},
        BadAsset{"GridWrapsRound", "gridSlots", 100000, "gridSlots"},
        BadAsset{"CourseTooShort", "controlPoints", engine::Json::parse("[[0,0],[10,0],[10,10],[0,10]]"),
                 "closer than twice the radius"},
        BadAsset{"ThousandsOfControlPoints", "controlPoints", Circle(5000, 3000), "control points"},
        BadAsset{"CourseTooLong", "controlPoints", Circle(8, 9000), "longer than"},
        BadAsset{"TooManyWaypoints", "controlPoints", Circle(64, 3000), "waypoints"},
        BadAsset{"CourseDoublesBack", "controlPoints", engine::Json::parse("[[0,0],[0,100],[0,0.5],[0,300]]"),
                 "closer than twice the radius"}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(VehicleTracks, MissingAssetNamesThePath) {
  support::TestWorld world;
  try {
    LoadTrack("Moon");
    FAIL() << "loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("tracks/assets/Moon.json"), std::string::npos) << e.what();
  }
}

}  // namespace
