#pragma once
// The planted composition root.
