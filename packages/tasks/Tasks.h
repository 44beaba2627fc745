#pragma once
// Everything of the tasks package: tasks, waits, cancellation, combinators, routines and the scheduler.

#include "packages/tasks/Awaitables.h"
#include "packages/tasks/CancellationToken.h"
#include "packages/tasks/CancellationTokenSource.h"
#include "packages/tasks/Routine.h"
#include "packages/tasks/Scheduler.h"
#include "packages/tasks/Task.h"
#include "packages/tasks/WhenAll.h"
