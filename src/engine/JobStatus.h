#pragma once

namespace vidora {

// How a job of a run ended.
enum class JobOutcome { Succeeded, Failed, Cancelled };

// What a job's row says of it: nothing yet, in the encoder's hands, how it ended, or that its
// file was gone when the list was restored. Only the job table turns it into words.
enum class JobStatus { None, Processing, Succeeded, Failed, Cancelled, Missing };

constexpr JobStatus statusOf(JobOutcome outcome) {
    switch (outcome) {
    case JobOutcome::Succeeded:
        return JobStatus::Succeeded;
    case JobOutcome::Failed:
        return JobStatus::Failed;
    case JobOutcome::Cancelled:
        return JobStatus::Cancelled;
    }
    return JobStatus::None;
}

} // namespace vidora
