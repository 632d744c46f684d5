#pragma once

// For the test programs that link the engine: a row's job options as the option sheet gives
// them, and one job through the built fp.dll.

#include "engine/EncoderCommandLine.h"
#include "profiles/OptionSets.h"
#include "profiles/OptionSheet.h"
#include "support/Media.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vidora::test {

// The option sheet as choosing the row leaves it, after the test's change (which says whether
// it could be made); the options a run reads from it, and in `values` the sheet's values. Empty
// when the change fails or the sheet holds no usable options.
inline std::optional<JobOptions> optionsOfRow(ProfileIndex row,
                                              const std::function<bool(OptionSheet&)>& change = {},
                                              OptionValues* values = nullptr) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    applyOptionSet(sheet, row);
    if (change && !change(sheet))
        return std::nullopt;
    const auto read = readOptionValues(sheet);
    if (!read)
        return std::nullopt;
    if (values)
        *values = *read;
    return JobOptions::fromValues(*read);
}

// What one job through fp.dll gave.
struct EncoderRun {
    int exitCode = -1; // -1 also when the row gave no command line
    QString output;    // what fp.dll and FFmpeg printed
    QString commandText;
    QStringList arguments; // fp.dll's
    QString file;          // the output's name
};

// Runs the job's command line to its end; its arguments as the run would give them.
inline EncoderRun runEncoderJob(const EncoderJob& job, const JobOptions& options,
                                int timeoutMs = 300000) {
    EncoderRun run;
    const auto command = BuildEncoderCommandLine(job, options);
    if (!command)
        return run;
    run.commandText = command->text;
    run.arguments = command->arguments;
    run.file = job.outputPath;
    run.exitCode = runProgram(command->program, command->arguments, timeoutMs, &run.output);
    return run;
}

} // namespace vidora::test
