/*
 * Covers how a film's stereo layout and projection are found, remembered and turned into a surface
 * to show it on. Detection reads tags in the file name, lets the file's metadata override them,
 * and uses the frame's shape to tell full from half pictures. A user's correction goes through
 * FilmLayoutMemory into one text value in the store, which the tests also decode directly to see
 * what was really saved. The last test checks the geometry of the sphere and half sphere by
 * recomputing it from each vertex. Apart from the identity test, which writes temporary files,
 * everything runs in memory.
 */
#include "theatre/film_layout_memory.hpp"
#include "theatre/film_layout_names.hpp"
#include "theatre/film_sphere_mesh.hpp"

#include "engine/mesh.hpp"
#include "engine/store.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using platform::FilmLayout;
using platform::Projection;
using platform::StereoLayout;

// The default layout, Mono and Flat, is also what detection returns when nothing points to another
// one.
constexpr FilmLayout kMono{};
constexpr FilmLayout kSbs{StereoLayout::SideBySide, Projection::Flat};
constexpr FilmLayout kHalfSbs{StereoLayout::SideBySideHalf, Projection::Flat};
constexpr FilmLayout kOu{StereoLayout::OverUnder, Projection::Flat};
constexpr FilmLayout kHalfOu{StereoLayout::OverUnderHalf, Projection::Flat};

// A tag counts only as a whole word in the last part of the path, in either letter case and with
// either kind of slash. Tags combine: a stereo tag and a projection tag in one name both apply.
// VR180 alone implies side by side, but an explicit TB beside it wins.
TEST(FilmLayoutNames, RealWorldNamesReadAsTheirTagsSayAndWordsThatMerelyHoldATagDoNot) {
    struct Case {
        const char* name;
        FilmLayout expected;
    };
    // Some rows hold two stereo hints that must resolve to one. In concert_180x180_3dh_LR the half
    // layout of 3dh stands although LR alone reads as full side by side.
    const Case cases[] = {
        {"/films/Avatar.2009.1080p.3D.SBS.x264.mkv", kSbs},
        {"Gravity (2013) [3D] [SBS].mp4", kSbs},
        {"clip_LR.mp4", kSbs},
        {"clip-lr.mp4", kSbs},
        {"Movie.2012.3D.HSBS.1080p.BluRay.mkv", kHalfSbs},
        {"Movie 2012 [Half-SBS].mkv", kHalfSbs},
        {"Movie.H-SBS.mkv", kHalfSbs},
        {"holiday_3dh.mp4", kHalfSbs},
        {"Movie.3D.TB.mkv", kOu},
        {"movie_ou.mp4", kOu},
        {"movie 3DV.mp4", kOu},
        {"Movie.3D.HOU.mkv", kHalfOu},
        {"Movie [Half-OU].mkv", kHalfOu},
        {"Movie.Half.TB.mkv", kHalfOu},
        {"dive_360.mp4", {StereoLayout::Mono, Projection::Sphere}},
        {"Dive.360.TB.mp4", {StereoLayout::OverUnder, Projection::Sphere}},
        {"concert_180.mp4", {StereoLayout::Mono, Projection::Hemisphere}},
        {"concert_180_SBS.mp4", {StereoLayout::SideBySide, Projection::Hemisphere}},
        {"concert_180x180_3dh_LR.mp4", {StereoLayout::SideBySideHalf, Projection::Hemisphere}},
        {"Beach_VR180.mp4", {StereoLayout::SideBySide, Projection::Hemisphere}},
        {"beach.vr180.mp4", {StereoLayout::SideBySide, Projection::Hemisphere}},
        {"Beach VR180 TB.mp4", {StereoLayout::OverUnder, Projection::Hemisphere}},
        {"[360] City Walk.webm", {StereoLayout::Mono, Projection::Sphere}},
        {"C:\\Videos\\trip_360_sbs.mp4", {StereoLayout::SideBySide, Projection::Sphere}},
        // Negatives: a tag inside a word, digits of another number, a tag in the folder only.
        {"LRMovie.mp4", kMono},
        {"Stub.mkv", kMono},
        {"Subsonic.mkv", kMono},
        {"Tout.mkv", kMono},
        {"Movie.1080p.x264.mkv", kMono},
        {"Movie.2180.mkv", kMono},
        {"Film3600.mp4", kMono},
        {"/videos/SBS/holiday.mp4", kMono},
        {"/videos/360/holiday.mp4", kMono},
        {"holiday.mp4", kMono},
        {"", kMono},
    };
    // The name is streamed into the message because the rows share one assertion and would
    // otherwise be hard to tell apart.
    for (const Case& c : cases)
        EXPECT_EQ(layoutFromName(c.name), c.expected) << c.name;
}

// Stereo and projection are settled separately. A default value in the metadata, Mono or Flat,
// counts as saying nothing, so the name may still supply that half of the answer.
TEST(FilmLayoutNames, TheFilesMetadataWinsForWhatItSaysAndTheNameFillsTheRest) {
    // The file says side by side and nothing of its projection: the name's 180 stands.
    EXPECT_EQ(detectLayout(kSbs, "concert_180_TB.mp4"),
              (FilmLayout{StereoLayout::SideBySide, Projection::Hemisphere}));
    // The reverse case: the file gives the sphere, its Mono is taken as silence, and SBS comes
    // from the name.
    EXPECT_EQ(detectLayout(FilmLayout{StereoLayout::Mono, Projection::Sphere}, "dive_SBS.mp4"),
              (FilmLayout{StereoLayout::SideBySide, Projection::Sphere}));
    // With no metadata at all the name decides alone, and a name without tags leaves the default
    // layout.
    EXPECT_EQ(detectLayout(std::nullopt, "movie_HOU.mkv"), kHalfOu);
    EXPECT_EQ(detectLayout(std::nullopt, "movie.mkv"), kMono);
}

// The frame's aspect is divided between the two eyes and compared with what one eye should have. A
// flat side by side frame of 32:9 gives each eye 16:9, so it is full; one of 16:9 gives each eye
// 8:9, so it is squeezed. Over-under doubles the aspect instead: 16:18 gives 16:9 per eye. A
// hemisphere expects about 1 per eye and a sphere about 2.
TEST(FilmLayoutNames, TheFramesShapeTellsAFullPairFromAHalfOneForEachProjection) {
    struct Case {
        StereoLayout stereo;
        double aspect;
        Projection projection;
        StereoLayout expected;
    };
    // The same aspect can mean different things: 2.0 side by side is full for a hemisphere and
    // half for a sphere. The row that starts as half and ends as full shows that the frame
    // overrules the given variant both ways. An aspect of zero or NaN gives no evidence, so the
    // layout passes through unchanged, as does Mono.
    const Case cases[] = {
        {StereoLayout::SideBySide, 32.0 / 9.0, Projection::Flat, StereoLayout::SideBySide},
        {StereoLayout::SideBySide, 8.0 / 3.0, Projection::Flat, StereoLayout::SideBySide},
        {StereoLayout::SideBySide, 16.0 / 9.0, Projection::Flat, StereoLayout::SideBySideHalf},
        {StereoLayout::SideBySideHalf, 32.0 / 9.0, Projection::Flat, StereoLayout::SideBySide},
        {StereoLayout::SideBySide, 2.39, Projection::Flat, StereoLayout::SideBySideHalf},
        {StereoLayout::OverUnder, 16.0 / 18.0, Projection::Flat, StereoLayout::OverUnder},
        {StereoLayout::OverUnder, 16.0 / 9.0, Projection::Flat, StereoLayout::OverUnderHalf},
        {StereoLayout::SideBySide, 2.0, Projection::Hemisphere, StereoLayout::SideBySide},
        {StereoLayout::SideBySide, 1.0, Projection::Hemisphere, StereoLayout::SideBySideHalf},
        {StereoLayout::SideBySide, 4.0, Projection::Sphere, StereoLayout::SideBySide},
        {StereoLayout::SideBySide, 2.0, Projection::Sphere, StereoLayout::SideBySideHalf},
        {StereoLayout::OverUnder, 1.0, Projection::Sphere, StereoLayout::OverUnder},
        {StereoLayout::OverUnder, 2.0, Projection::Sphere, StereoLayout::OverUnderHalf},
        {StereoLayout::SideBySide, 0.0, Projection::Flat, StereoLayout::SideBySide},
        {StereoLayout::SideBySide, std::nan(""), Projection::Flat, StereoLayout::SideBySide},
        {StereoLayout::Mono, 4.0, Projection::Flat, StereoLayout::Mono},
    };
    // The enum values are cast to int because scoped enums have no stream output of their own.
    for (const Case& c : cases)
        EXPECT_EQ(stereoOfFrame(c.stereo, c.aspect, c.projection), c.expected)
            << int(c.stereo) << " " << c.aspect << " " << int(c.projection);
    // A name says full or half itself; the file's word is judged by the frame.
    EXPECT_EQ(detectLayout(kSbs, "film.mkv", 16.0 / 9.0), kHalfSbs);
    // The same 16:9 frame as above, but here the full layout comes from the name and is not turned
    // into a half one.
    EXPECT_EQ(detectLayout(std::nullopt, "film_SBS.mkv", 16.0 / 9.0), kSbs);
}

// The third argument of remember is what detection gave for the film. A choice that differs from
// it is stored, and one that equals it removes the entry, so the table holds only real
// corrections.
TEST(FilmLayoutMemory, CorrectionsComeBackMostRecentFirstAndAChoiceEqualToDetectionForgets) {
    engine::MemoryStore store;
    FilmLayoutMemory memory(store);
    EXPECT_EQ(memory.recall("/a.mp4"), std::nullopt);
    memory.remember("/a.mp4", kSbs, kMono);
    // Identities may hold line feeds, commas, colons and bytes that are not valid UTF-8, so the
    // saved form can't rely on any of them as a separator.
    memory.remember("/b\nwith, odd: bytes\x1f\xff.mp4", kOu, kMono);
    EXPECT_EQ(memory.recall("/a.mp4"), kSbs);
    EXPECT_EQ(memory.recall("/b\nwith, odd: bytes\x1f\xff.mp4"), kOu);
    // The stored text itself is decoded here, which shows both that the write reached the store
    // and that the latest film stands first.
    EXPECT_EQ(decodeLayouts(store.getString(kFilmLayoutsKey)).front().identity,
              "/b\nwith, odd: bytes\x1f\xff.mp4");

    memory.remember("/a.mp4", kHalfSbs, kMono);
    EXPECT_EQ(memory.recall("/a.mp4"), kHalfSbs);
    EXPECT_EQ(decodeLayouts(store.getString(kFilmLayoutsKey)).size(), 2u) << "one entry per film";

    memory.remember("/a.mp4", kSbs, kSbs);
    EXPECT_EQ(memory.recall("/a.mp4"), std::nullopt) << "what detection gives needs no memory";
    // The second film was the last entry left, and forgetting it removes the key instead of saving
    // an empty table.
    memory.remember("/b\nwith, odd: bytes\x1f\xff.mp4", kMono, kMono);
    EXPECT_FALSE(store.hasKey(kFilmLayoutsKey)) << "nothing left to remember";
}

// The table has a fixed capacity and drops from its old end. Twenty films too many push out film0
// to film19, which makes film20 the oldest one left.
TEST(FilmLayoutMemory, TheTableKeepsTheMostRecentFilmsOnly) {
    engine::MemoryStore store;
    FilmLayoutMemory memory(store);
    for (std::size_t i = 0; i < kRememberedLayouts + 20; ++i)
        memory.remember("/film" + std::to_string(i), kSbs, kMono);
    EXPECT_EQ(decodeLayouts(store.getString(kFilmLayoutsKey)).size(), kRememberedLayouts);
    EXPECT_EQ(memory.recall("/film0"), std::nullopt);
    EXPECT_EQ(memory.recall("/film19"), std::nullopt);
    EXPECT_EQ(memory.recall("/film20"), kSbs);
    // Recalling is no use: a correction made again is what moves a film to the front.
    memory.remember("/film20", kOu, kMono);
    // Correcting film20 again moved it to the front, so the newcomer pushes out film21, which had
    // become the oldest.
    memory.remember("/new", kOu, kMono);
    EXPECT_EQ(memory.recall("/film20"), kOu);
    EXPECT_EQ(memory.recall("/film21"), std::nullopt);
}

// A three-way merge: the table as last read is the base, and each side's differences from it are
// applied. An entry missing on one side but present in the base was forgotten there, while one
// absent from the base is new.
TEST(FilmLayoutMemory, TwoProgramsCorrectionsMergeFilmByFilm) {
    using Table = std::vector<RememberedLayout>;
    // Here our side added one film and forgot another, while theirs changed one and added one. The
    // result puts our new film first, then follows their order without the film we forgot. Vectors
    // compare in order, so the order is checked too.
    const Table saved{{"/kept", kSbs}, {"/forgotten here", kOu}, {"/changed there", kOu}};
    const Table ours{{"/new here", kHalfSbs}, {"/kept", kSbs}, {"/changed there", kOu}};
    const Table theirs{
        {"/changed there", kHalfOu}, {"/new there", kSbs}, {"/kept", kSbs}, {"/forgotten here", kOu}};
    EXPECT_EQ(
        mergeLayouts(saved, ours, theirs),
        (Table{{"/new here", kHalfSbs}, {"/changed there", kHalfOu}, {"/new there", kSbs}, {"/kept", kSbs}}));
    // Both changed one film: this program's correction, the later save, stands.
    EXPECT_EQ(mergeLayouts({{"/a", kSbs}}, {{"/a", kOu}}, {{"/a", kHalfOu}}), (Table{{"/a", kOu}}));
}

// Decoding is all or nothing: one flaw makes the whole value read as empty, so no half-read entry
// can be applied to a film.
TEST(FilmLayoutMemory, ADamagedValueReadsAsNothingRemembered) {
    const std::string good = encodeLayouts({{.identity = "/a.mp4", .layout = kSbs}});
    ASSERT_EQ(decodeLayouts(good).size(), 1u);
    // The rows built by hand vary one part of a valid entry at a time, whose number before the
    // colon matches the six bytes of /a.mp4. They include a number too long for an integer, a
    // missing colon and a missing number. The rows made from good lose its last byte or gain one
    // after the end.
    const std::string damaged[] = {
        "",
        "garbage",
        "/storage/a.mp4,/storage/b.mp4",
        good.substr(0, good.size() - 1),
        "L1" + std::string("90") + "6:/a.mp4",
        "L1" + std::string("03") + "6:/a.mp4",
        "L1" + std::string("10") + "99999999999999999999999:/a.mp4",
        "L1" + std::string("10") + "6/a.mp4",
        "L1" + std::string("10") + ":/a.mp4",
        good + "1",
    };
    for (const std::string& text : damaged) {
        EXPECT_TRUE(decodeLayouts(text).empty()) << text;
        // A fresh store for each row, so a table repaired by the previous row can't hide a failure
        // in this one.
        engine::MemoryStore store;
        store.setString(kFilmLayoutsKey, text);
        FilmLayoutMemory memory(store);
        EXPECT_EQ(memory.recall("/a.mp4"), std::nullopt) << text;
        memory.remember("/b.mp4", kOu, kMono);
        EXPECT_EQ(memory.recall("/b.mp4"), kOu) << "a damaged table is started afresh";
    }
    engine::MemoryStore store;
    // The key may also hold a value of another type, which must read as nothing remembered too.
    store.setFloat(kFilmLayoutsKey, 3.0f);
    EXPECT_EQ(FilmLayoutMemory(store).recall("/a.mp4"), std::nullopt) << "a number where text belongs";
}

// The key joins path and size with the byte 1F, so replacing a film by one of another size under
// the same name drops the old correction. Where no size can be read, the key is the path alone.
TEST(FilmLayoutMemory, ACorrectionIsKeptUnderThePathAndTheSizeWhereItCanBeRead) {
    // The process number keeps test runs at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("matinee-identity-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string film = (dir / "film.mp4").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before its
    // size is read.
    std::ofstream(film) << "twelve bytes";
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, 1f and 12 would be read as one escape.
    EXPECT_EQ(layoutKey(filmIdentity(film)), film + "\x1f"
                                         "12");
    std::ofstream(film) << "another film, same name";
    EXPECT_NE(layoutKey(filmIdentity(film)), film + "\x1f"
                                         "12")
        << "a new file under the old name is another film";
    // The parentheses and digits belong to the path as given; no size is taken from them or added.
    EXPECT_EQ(layoutKey(filmIdentity("/nowhere/film.mp4 (1048576)")), "/nowhere/film.mp4 (1048576)");
    EXPECT_EQ(layoutKey(filmIdentity(dir.string())), dir.string()) << "a folder has no size of its own";
    std::filesystem::remove_all(dir);
}

// Rather than compare with stored vertices, the test derives the expected radius, facing and
// picture position from each point, so it holds for other segment counts as well.
TEST(FilmSphereMesh, FacesTurnToTheCentreAndThePictureReadsFromInside) {
    const float radius = 50.0f;
    for (Projection projection : {Projection::Sphere, Projection::Hemisphere}) {
        SCOPED_TRACE(projection == Projection::Sphere ? "sphere" : "hemisphere");
        const auto mesh = filmSphereMesh(projection, radius, 16, 8);
        ASSERT_TRUE(mesh);
        const auto& v = mesh->vertices();
        const auto& t = mesh->triangles();
        const auto& uv = mesh->uv();
        ASSERT_EQ(uv.size(), v.size());
        // Starts at the largest value a vertex can have, so the first one already lowers it or
        // leaves it equal.
        float minZ = radius;
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_NEAR(glm::length(v[i]), radius, 1e-3f);
            minZ = std::min(minZ, v[i].z);
        }
        EXPECT_NEAR(minZ, projection == Projection::Sphere ? -radius : 0.0f, 1e-3f)
            << "a half sphere stops at the viewer's sides";
        // As a screen's quad is to the audience (its face normal by Mesh's rule pointing away from
        // the one who sees its front), each face is to the centre.
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const engine::Vec3 a = v[std::size_t(t[i])], b = v[std::size_t(t[i + 1])],
                               c = v[std::size_t(t[i + 2])];
            // The cross product of two edges gives the face's normal, and its dot product with the
            // face's middle is positive when it points outwards. One triangle wound the other way
            // would make that negative.
            const engine::Vec3 face = glm::cross(b - a, c - a);
            if (glm::length(face) < 1e-4f)
                continue; // where the rows meet at a pole
            EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
        }
        // Straight ahead is the middle of the picture; to the right and upwards u and v grow.
        for (std::size_t i = 0; i < v.size(); ++i) {
            const engine::Vec3 d = v[i] / radius;
            // Not at the poles, nor on the seam behind, where either end of u is right.
            if (std::abs(d.y) > 0.99f || uv[i].x < 1e-3f || uv[i].x > 1.0f - 1e-3f)
                continue;
            // The picture spans a full turn on a sphere and half a turn on a hemisphere. A
            // direction 45 degrees to the right has an angle of pi/4, which gives u = 0.5 + 0.125
            // = 0.625 on the sphere and 0.5 + 0.25 = 0.75 on the hemisphere.
            const float across = projection == Projection::Sphere ? 2.0f : 1.0f;
            EXPECT_NEAR(uv[i].x, 0.5f + std::atan2(d.x, d.z) / (across * 3.14159265f), 1e-3f) << i;
            // Height runs from pole to pole in both projections: level gives 0.5 and 30 degrees up
            // gives 0.5 + 1/6, about 0.667.
            EXPECT_NEAR(uv[i].y, 0.5f + std::asin(d.y) / 3.14159265f, 1e-3f) << i;
        }
    }
    // A flat film needs no sphere, and the caller gets a null pointer instead of an empty mesh.
    EXPECT_EQ(filmSphereMesh(Projection::Flat, radius), nullptr);
}

} // namespace
} // namespace app
