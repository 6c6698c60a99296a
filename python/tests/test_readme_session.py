"""The README's Python session runs unchanged and prints what the README shows."""

import re
import subprocess
import sys


def python_section(readme_text):
    match = re.search(r"^## Python\n(.*?)(?=^## )", readme_text, re.S | re.M)
    assert match, "README.md has no '## Python' section"
    return match.group(1)


def test_readme_session_prints_what_the_readme_shows(readme_path, tmp_path):
    section = python_section(readme_path.read_text(encoding="utf-8"))
    sessions = re.findall(r"^```python\n(.*?)^```$", section, re.S | re.M)
    outputs = re.findall(r"^It prints:\n\n```text\n(.*?)^```$", section, re.S | re.M)
    assert len(sessions) == 1 and len(outputs) == 1
    script = tmp_path / "session.py"
    script.write_text(sessions[0], encoding="utf-8")
    # In a directory of its own, so that only the installed package can be imported.
    result = subprocess.run([sys.executable, str(script)], cwd=tmp_path,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert result.returncode == 0, result.stderr
    assert result.stderr == ""
    assert result.stdout == outputs[0]


def test_readme_names_the_module_path_to_set(readme_path):
    section = python_section(readme_path.read_text(encoding="utf-8"))
    assert re.search(r'^export PYTHONPATH="\$PREFIX/lib/python3\.\d+/site-packages"$', section,
                     re.M)
