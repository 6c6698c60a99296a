"""The Python sessions of README.md and docs/python.md run unchanged and print what they show."""

import re
import subprocess
import sys

import pytest

# Each session is a python block followed by "It prints:" and a text block.
SESSION = re.compile(r"^```python\n(.*?)^```\n\nIt prints:\n\n```text\n(.*?)^```$", re.S | re.M)


def sessions_of(path):
    text = path.read_text(encoding="utf-8")
    found = SESSION.findall(text)
    assert found, f"{path} shows no Python session"
    # A python block without its output would go unchecked.
    assert len(found) == text.count("```python\n"), f"{path}: a python block lacks 'It prints:'"
    return found


@pytest.fixture(params=["README.md", "docs/python.md"])
def document(request, readme_path):
    return readme_path.parent / request.param


def test_sessions_print_what_the_document_shows(document, tmp_path):
    for index, (session, shown) in enumerate(sessions_of(document)):
        script = tmp_path / f"session{index}.py"
        script.write_text(session, encoding="utf-8")
        # In a directory of its own, so that only the installed package can be imported.
        result = subprocess.run([sys.executable, str(script)], cwd=tmp_path,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        assert result.returncode == 0, result.stderr
        assert result.stderr == ""
        assert result.stdout == shown


def test_python_docs_name_the_module_path_to_set(readme_path):
    text = (readme_path.parent / "docs" / "python.md").read_text(encoding="utf-8")
    # Whatever the interpreter's version: the docs hard-code none.
    assert re.search(r'^export PYTHONPATH="\$\(echo "\$PREFIX"/lib/python3\*/site-packages\)"$',
                     text, re.M)
    assert not re.search(r"python3\.\d", text)
