#pragma once

// A feature's own header, for the one beside it to reach into.
