/*
 * Runs the current test a second time in a child process, as another user. The child is this same
 * program, started through setpriv with a filter for that one test, and a marker variable in its
 * environment tells the test there which part to play. The parent waits up to 240 seconds and
 * reports a failed child as its own failure.
 */
#include "nobody.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace driver {

namespace {

constexpr char marker[] = "KANTEL_TEST_AS_NOBODY";

} // namespace

bool runningAsNobody()
{
    return qEnvironmentVariableIsSet(marker);
}

void rerunAsNobody(const QStringList& environment)
{
    // Null outside a running test, so this must be called from a test's body.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The program is run through a descriptor, so that nobody need not reach
    // the folder it was built in.
    const int program = ::open("/proc/self/exe", O_RDONLY);
    ASSERT_GE(program, 0);
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // The folders this program made for itself are closed to others.
    variables.remove("XDG_RUNTIME_DIR");
    variables.remove("XDG_CONFIG_HOME");
    variables.insert("HOME", "/");
    variables.insert(marker, "1");
    // Splits at the first equals sign only: "A=b=c" sets A to "b=c".
    for (const QString& variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess run;
    run.setProcessEnvironment(variables);
    run.setWorkingDirectory("/");
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("setpriv",
              {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
               QString("/proc/self/fd/%1").arg(program),
               QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    const bool finished = run.waitForFinished(240000);
    ::close(program);
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_TRUE(finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        << "the run as nobody failed:\n"
        << output.toStdString();
    // A filter that matches nothing, or a skipped test, also exits with 0, so the output must show
    // one pass.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace driver
