// Every seed of every fuzz target through its reader, in the ordinary tests.
#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <string>

// Runs the registered fuzz targets over their seed files, one parameterised test per target name.
// Targets add themselves during static initialisation, in no fixed order across source files, so
// the list is a local static that exists from the first call.
std::vector<FuzzTargets::Entry> &FuzzTargets::all()
{
    static std::vector<Entry> entries;
    return entries;
}

namespace
{

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const FuzzTargets::Entry &e : FuzzTargets::all())
        names.emplace_back(e.name);
    return names;
}

class FuzzSeeds : public ::testing::TestWithParam<std::string>
{
};

TEST_P(FuzzSeeds, EverySeedPassesItsReader)
{
    FuzzTargets::Function function = nullptr;
    for (const FuzzTargets::Entry &e : FuzzTargets::all())
        if (GetParam() == e.name)
            function = e.function;
    ASSERT_NE(function, nullptr);

    const QDir seeds(QStringLiteral(MERVOLIN_FUZZ_SEEDS "/") + QString::fromStdString(GetParam()));
    const QStringList files = seeds.entryList(QDir::Files, QDir::Name);
    // Without this an empty or missing folder would pass, as the loop below would run zero times.
    EXPECT_FALSE(files.isEmpty()) << "no seeds in " << seeds.path().toStdString();
    for (const QString &name : files) {
        QFile f(seeds.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        SCOPED_TRACE(name.toStdString());
        // A target returns nothing: a broken FUZZ_CHECK aborts the whole test process.
        function(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
    }
}

// GoogleTest calls targetNames when it registers the tests, after static initialisation, so the
// list is already filled.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeeds, ::testing::ValuesIn(targetNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
