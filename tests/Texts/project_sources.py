"""The program's own C++ sources below a checkout, for the text checks: not
the tests, benchmarks, third-party code or build folders."""
import os


def program_sources(root):
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        top = relative.split(os.sep)[0]
        if relative != '.' and (top in ('tests', 'bench', 'third-party') or top.startswith(('build', '.'))):
            dirs[:] = []
            continue
        for name in files:
            if name.endswith(('.h', '.cpp')):
                yield os.path.join(folder, name)
