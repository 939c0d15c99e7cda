// Message codes of the outside routines of production-order generation
// (texts in GRLANOTE, db/base.sql).
#ifndef FABRICA_MRP_GENERATION_GENERATION_MESSAGES_H_
#define FABRICA_MRP_GENERATION_GENERATION_MESSAGES_H_

#include "frame/call/unknown_function.h"

// A component needs itself through the structure (the loop refusal).
inline constexpr const char* kStructureLoop = "09030";
// The record is locked already (RTN50360).
inline constexpr const char* kLockHeld = "09031";
// The factory calendar cannot count the dates back (RTN50260).
inline constexpr const char* kCalendarCannotAnswer = "09032";
// The item revision has no engineering data (RTN50280).
inline constexpr const char* kNoEngineeringData = "09033";
// The item is not registered (RTN50110, RTN50120).
inline constexpr const char* kItemNotFound = "09034";
// The application is not valid for the item (RTN50210, RTN50240).
inline constexpr const char* kInvalidApplication = "09035";
// The item has no application (RTN50320).
inline constexpr const char* kNoApplication = "09036";
// A read or write failed; the database error is reported.
inline constexpr const char* kRoutineDatabaseFailure = "09037";
// A field the routine cannot work without is blank or not a number.
inline constexpr const char* kIncompleteCall = "09039";

// A generation asked for no quantity (the window's own code).
inline constexpr const char* kNoQuantityRequested = "00239";
// A generation's need date is no calendar date (SYCONVM's code).
inline constexpr const char* kNeedDateNotADate = "09089";

// The connection to the database is gone; the run stopped.
inline constexpr const char* kGenerationConnectionLost = "09070";
// The user runs the generation under this program already.
inline constexpr const char* kGenerationRunning = "09071";

#endif  // FABRICA_MRP_GENERATION_GENERATION_MESSAGES_H_
